// The Control Center as a process: it loads, closes (writing both files) and ends by itself.

#include "platform/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

TEST(ControlCenterProgram, LoadsClosesWritingBothFilesAndEnds)
{
    // An installation of its own: the program finds its files beside itself.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("DLK_CC"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DATELARK_STAGE_DIR "/DLK_CC"), program));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Config")));
    const QString events = dir.filePath(QStringLiteral("Data/events.txt"));
    ASSERT_TRUE(writeTextFileAtomically(events, {QStringLiteral("g|1|3|Дни рождения|clRed|2|"),
                                                 QStringLiteral("05.03.1980|1|0|Иван||||")}));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DLK_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    // A session of its own: one Control Center per session.
    QTemporaryDir session;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray output = process.readAllStandardOutput();
    EXPECT_TRUE(output.startsWith("loaded after ")) << output.toStdString();
    EXPECT_TRUE(output.contains("closed after ")) << output.toStdString();
    // Written anew at closing: events first, then groups; a settings file that was missing exists.
    EXPECT_EQ(readTextFile(events).lines,
              (QStringList{QStringLiteral("05.03.1980|1|0|Иван||||"), QStringLiteral("g|1|3|Дни рождения|clRed|2|")}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Config/default.cfg"))));
}

TEST(ControlCenterProgram, ASecondStartInTheSessionEndsAndLeavesTheFirstRunning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("DLK_CC"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DATELARK_STAGE_DIR "/DLK_CC"), program));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Config")));
    const QString events = dir.filePath(QStringLiteral("Data/events.txt"));
    ASSERT_TRUE(writeTextFileAtomically(events, {QStringLiteral("05.03.1980|1|0|Иван||||"),
                                                 QStringLiteral("g|1|3|Дни рождения|clRed|2|")}));
    const QByteArray before = test::readBytes(events);

    QTemporaryDir session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());
    environment.remove(QStringLiteral("DLK_EXIT_AFTER_SHOW"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Up once it listens for later starts.
    ASSERT_TRUE(test::eventually([&] { return QFile::exists(session.filePath(QStringLiteral("datelark-control-center.socket"))); }));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The second wrote nothing.
    EXPECT_EQ(test::readBytes(events), before);

    first.kill();
    first.waitForFinished(10000);
}
