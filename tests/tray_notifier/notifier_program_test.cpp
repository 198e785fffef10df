// The notifier as a process: a second start in the same session ends at once and leaves the first
// one running.

#include "test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(NotifierProgram, ASecondStartEndsAndLeavesTheFirstRunning)
{
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen there is no notification area: the first notifier shows its window and stays.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path());
    environment.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    // No desktop of the test machine gets this run's notification.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("no-bus")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), runtime.path());
    const QString program = QStringLiteral(DATELARK_STAGE_DIR "/DLK_Notifer");

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // It holds the session's socket once it is up.
    const QString socket = runtime.filePath(QStringLiteral("datelark-notifier.socket"));
    ASSERT_TRUE(datelark::test::eventually([&] { return QFile::exists(socket); }, 30000));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished(10000);
    }
}
