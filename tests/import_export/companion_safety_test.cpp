// The companion where saving is hard: a real full disk, an events file of another user, a
// registry file it cannot read. It exits 1 with the reason and changes nothing.

#include "companion_run.h"
#include "platform/text_file.h"
#include "small_tmpfs.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace datelark;
using namespace datelark::test;

namespace {

// One group line and count events that differ only in description and email, so the file grows
// with count.
QStringList eventsLines(int count)
{
    QStringList lines{QStringLiteral("g|5|3|Друзья|clRed|1|")};
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("12.03.1980|5|0|Друг номер %1|friend%1@example.ru|9031112233||").arg(i));
    return lines;
}

// The companion run as the user "nobody", for files that user may not read.
CompanionRun companionAsNobody(const QStringList& arguments)
{
    // setpriv switches to nobody's real user and group ids with no supplementary groups; the
    // arguments follow '--' so setpriv does not parse them.
    QProcess process;
    process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                         QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                                         QStringLiteral(DATELARK_STAGE_DIR "/datelark")}
                                                 + arguments);
    process.waitForFinished(60000);
    // A run that did not exit normally reports -1, so it can never pass as exit code 0 or 1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

bool canRunAsNobody()
{
    // Switching users needs root and setpriv on the PATH; the --help run checks that nobody can
    // actually start the build.
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
           && companionAsNobody({QStringLiteral("--help")}).exitCode == 0;
}

}  // namespace

TEST(CompanionSafety, ImportsAndExportsOnAFullDiskExitWithTheReasonAndKeepTheOldFiles)
{
    // A few events (below the size where buffered writers fail silently) and many.
    for (const int count : {2, 400}) {
        // A fresh 128k tmpfs for each pass; the test is skipped where it cannot be mounted.
        SmallTmpfs disk("128k");
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        const QString events = disk.file(QStringLiteral("events.txt"));
        ASSERT_TRUE(writeTextFileAtomically(events, eventsLines(count)));
        const QString card = disk.file(QStringLiteral("old.vcf"));
        writeBytes(card, "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Старый\r\nEND:VCARD\r\n");
        const QByteArray oldEvents = readBytes(events);
        const QByteArray oldCard = readBytes(card);
        // Filled only after both files are written, so each command fails when it writes its new
        // output.
        disk.fill();

        const CompanionRun imported = companion({QStringLiteral("import"), QStringLiteral("mnl"),
                                                 dataFile(QStringLiteral("import_export/mindlet.txt")), QStringLiteral("--file"), events});
        EXPECT_EQ(imported.exitCode, 1) << count;
        EXPECT_TRUE(imported.err.contains(QStringLiteral("недостаточно места на диске"))) << imported.err.toStdString();
        EXPECT_EQ(imported.out, QString()) << count;
        EXPECT_EQ(readBytes(events), oldEvents) << count;

        const CompanionRun exported = companion({QStringLiteral("export"), QStringLiteral("vcard"), card, QStringLiteral("--file"), events});
        EXPECT_EQ(exported.exitCode, 1) << count;
        EXPECT_TRUE(exported.err.contains(QStringLiteral("недостаточно места на диске"))) << exported.err.toStdString();
        EXPECT_EQ(readBytes(card), oldCard) << count;
        // No temporary or partial file remains beside the two originals.
        EXPECT_EQ(disk.entries(), (QStringList{QStringLiteral("events.txt"), QStringLiteral("old.vcf")})) << count;
    }
}

TEST(CompanionSafety, AnEventsFileOfAnotherUserIsNeitherReadNorReplaced)
{
    if (!canRunAsNobody())
        GTEST_SKIP() << "needs root, setpriv and a build the user nobody can run";
    QTemporaryDir dir;
    // Open to every user, so nobody could create files here; the last check shows none appeared.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString events = dir.filePath(QStringLiteral("events.txt"));
    ASSERT_TRUE(writeTextFileAtomically(events, eventsLines(3)));
    ASSERT_EQ(::chmod(QFile::encodeName(events).constData(), 0600), 0);  // root's own
    const QByteArray old = readBytes(events);

    const CompanionRun run = companionAsNobody({QStringLiteral("import"), QStringLiteral("mnl"),
                                                dataFile(QStringLiteral("import_export/mindlet.txt")), QStringLiteral("--file"), events});
    EXPECT_EQ(run.exitCode, 1);
    // The companion, run as nobody, must name the missing read permission.
    EXPECT_TRUE(run.err.contains(QStringLiteral("нет прав на чтение файла"))) << run.err.toStdString();
    EXPECT_EQ(readBytes(events), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("events.txt")});
}

TEST(CompanionSafety, ARegistryFileThatCannotBeReadIsNotReplaced)
{
    QTemporaryDir config;
    ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("Lumaris"))));
    const QString registry = config.filePath(QStringLiteral("Lumaris/registry.ini"));
    {
        QFile file(registry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over kTextFileSizeLimit, enough to hit the size limit.
        ASSERT_TRUE(file.resize(kTextFileSizeLimit + 1));  // sparse
    }
    // Points the standard config lookup at the temporary folder, where the companion finds
    // Lumaris/registry.ini; it is cleared again right after the run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const CompanionRun run = companion({QStringLiteral("register"), config.path()});
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("файл слишком большой"))) << run.err.toStdString();
    // The unchanged size shows the file was not rewritten.
    EXPECT_EQ(QFileInfo(registry).size(), kTextFileSizeLimit + 1);
}
