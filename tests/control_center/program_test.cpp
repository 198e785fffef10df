// The Control Center as a process: it loads, closes (writing both files) and ends by itself; a
// second start in the same session ends at once.

#include "platform/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// An installation of its own (the program finds its files beside itself) in a session of its own
// (one Control Center per session).
class ControlCenterProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(DATELARK_STAGE_DIR "/DLK_CC"), program()));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Config")));
        ASSERT_TRUE(writeTextFileAtomically(events(), {QStringLiteral("g|1|3|Дни рождения|clRed|2|"),
                                                       QStringLiteral("05.03.1980|1|0|Иван||||")}));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());
        environment.remove(QStringLiteral("DLK_EXIT_AFTER_SHOW"));
    }
    QString program() const { return dir.filePath(QStringLiteral("DLK_CC")); }
    QString events() const { return dir.filePath(QStringLiteral("Data/events.txt")); }
    void start(QProcess& process) const
    {
        process.setProcessEnvironment(environment);
        process.start(program(), {});
    }

    QTemporaryDir dir;
    QTemporaryDir session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

}  // namespace

TEST_F(ControlCenterProgram, LoadsClosesWritingBothFilesAndEnds)
{
    environment.insert(QStringLiteral("DLK_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    QProcess process;
    start(process);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray output = process.readAllStandardOutput();
    EXPECT_TRUE(output.startsWith("loaded after ")) << output.toStdString();
    EXPECT_TRUE(output.contains("closed after ")) << output.toStdString();
    // Written anew at closing: events first, then groups; a settings file that was missing exists.
    EXPECT_EQ(readTextFile(events()).lines,
              (QStringList{QStringLiteral("05.03.1980|1|0|Иван||||"), QStringLiteral("g|1|3|Дни рождения|clRed|2|")}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Config/default.cfg"))));
}

TEST_F(ControlCenterProgram, ASecondStartInTheSessionEndsAndLeavesTheFirstRunning)
{
    const QByteArray before = test::readBytes(events());
    QProcess first;
    start(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    // Up once it listens for later starts.
    const QString socket = session.filePath(QStringLiteral("datelark-control-center.socket"));
    ASSERT_TRUE(test::eventually([&] { return QFile::exists(socket); }));

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The second wrote nothing.
    EXPECT_EQ(test::readBytes(events()), before);

    first.kill();
    first.waitForFinished(10000);
}
