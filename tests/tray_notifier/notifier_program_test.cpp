// The notifier as a process: a second start in the same session ends at once and leaves the first
// one running; two starts at the same moment beside a real tray leave one notifier; SIGTERM and
// SIGINT end it cleanly; a tray that comes up late gets the bell.

#include "real_desktop.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using datelark::test::eventually;
using datelark::test::RealDesktop;

namespace {

const QString kLock = QStringLiteral("datelark-notifier.lock");
const QString kSocket = QStringLiteral("datelark-notifier.socket");

QString notifierProgram()
{
    return QStringLiteral(DATELARK_STAGE_DIR "/DLK_Notifer");
}

// The notifier's environment: a session folder of its own, a service where nothing listens.
QProcessEnvironment sessionEnvironment(QProcessEnvironment base, const QTemporaryDir& runtime)
{
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path());
    base.insert(QStringLiteral("XDG_STATE_HOME"), runtime.path());
    base.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    // No desktop of the test machine gets this run's notification.
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("no-bus")));
    // The session bus library keeps a buffer to the end of the process, which the leak check of a
    // sanitized build would turn into a failing exit code.
    const QString sanitizer = base.value(QStringLiteral("ASAN_OPTIONS"));
    base.insert(QStringLiteral("ASAN_OPTIONS"),
                (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("detect_leaks=0"));
    return base;
}

QProcessEnvironment offscreenEnvironment(const QTemporaryDir& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen there is no notification area: the first notifier shows its window and stays.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return sessionEnvironment(environment, runtime);
}

std::unique_ptr<QProcess> startNotifier(const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(notifierProgram(), {});
    return process;
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(10000);
}

// Sends the signal and says whether the process ended by itself with exit code 0.
bool endsCleanlyOn(QProcess& process, int signal)
{
    ::kill(pid_t(process.processId()), signal);
    if (!process.waitForFinished(20000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A QProcess learns of its end only while it waits (there is no event loop here).
bool stillRunning(QProcess& process)
{
    return !process.waitForFinished(10) && process.state() == QProcess::Running;
}

// The one of the two that ends first; nullptr when both still run at the deadline.
QProcess* firstToEnd(QProcess& a, QProcess& b, int deadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!deadline.hasExpired()) {
        if (!stillRunning(a))
            return &a;
        if (!stillRunning(b))
            return &b;
    }
    return nullptr;
}

bool sessionFilesGone(const QTemporaryDir& runtime)
{
    return !QFile::exists(runtime.filePath(kLock)) && !QFile::exists(runtime.filePath(kSocket));
}

}  // namespace

TEST(NotifierProgram, ASecondStartEndsAndLeavesTheFirstRunning)
{
    QTemporaryDir runtime;
    const QProcessEnvironment environment = offscreenEnvironment(runtime);
    const auto first = startNotifier(environment);
    ASSERT_TRUE(first->waitForStarted(10000));
    // It holds the session's socket once it is up.
    ASSERT_TRUE(eventually([&] { return QFile::exists(runtime.filePath(kSocket)); }, 30000));

    const auto second = startNotifier(environment);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    EXPECT_EQ(first->state(), QProcess::Running);
    endProcess(*first);
}

// A logout sends SIGTERM, Ctrl+C in a terminal SIGINT: either ends the notifier through its own
// clean-up, which gives the session's lock and socket up for the next start.
TEST(NotifierProgram, SigtermAndSigintEndItCleanlyAndFreeTheSession)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QTemporaryDir runtime;
        const auto notifier = startNotifier(offscreenEnvironment(runtime));
        ASSERT_TRUE(notifier->waitForStarted(10000));
        ASSERT_TRUE(eventually([&] { return QFile::exists(runtime.filePath(kSocket)); }, 30000));
        EXPECT_TRUE(endsCleanlyOn(*notifier, signal));
        EXPECT_TRUE(sessionFilesGone(runtime));
        endProcess(*notifier);
    }
}

// Two starts at the same moment (a double click, or the session's restore beside the login entry)
// beside a real tray: the one that holds the lock is asked to show its window while it docks its
// bell, the other hands over and ends. Round after round exactly one notifier is left, and it
// ends cleanly.
TEST(NotifierOnARealDesktop, DoubleStartsBesideATrayLeaveOneNotifier)
{
    const QString missing = RealDesktop::whatIsMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    RealDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.errorString().toStdString();

    const int rounds = qEnvironmentVariableIntValue("DATELARK_NOTIFIER_RACE_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("DATELARK_NOTIFIER_RACE_ROUNDS")
                           : 20;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir runtime;
        const QProcessEnvironment environment = sessionEnvironment(desktop.environment(), runtime);
        const auto a = startNotifier(environment);
        const auto b = startNotifier(environment);
        ASSERT_TRUE(a->waitForStarted(10000));
        ASSERT_TRUE(b->waitForStarted(10000));

        // One hands over and ends at once.
        QProcess* first = firstToEnd(*a, *b, 30000);
        ASSERT_NE(first, nullptr);
        QProcess& ended = *first;
        QProcess& holder = first == a.get() ? *b : *a;
        EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode(), 0);

        // The holder slides its window in; while it does, it must stay alive.
        holder.waitForFinished(1500);
        ASSERT_EQ(holder.state(), QProcess::Running) << "exit status " << holder.exitStatus() << ", code "
                                                    << holder.exitCode();
        if (round == 0) {
            // The window that slid in keeps out of the task bar and the pager.
            QString hints;
            EXPECT_TRUE(eventually([&] { return !(hints = desktop.windowHints(QStringLiteral("^Datelark Notifer"))).isEmpty(); },
                                   10000));
            EXPECT_TRUE(hints.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << hints.toStdString();
            EXPECT_TRUE(hints.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << hints.toStdString();
        }
        EXPECT_TRUE(endsCleanlyOn(holder, SIGTERM));
        EXPECT_TRUE(sessionFilesGone(runtime));
        endProcess(holder);
    }
}

// At login the notifier may start before the panel. A panel that comes up within the first
// seconds gets the bell before any window is shown; one that comes later takes it over from the
// stand-in window, which goes away.
TEST(NotifierOnARealDesktop, ATrayThatComesLateGetsTheBell)
{
    const QString missing = RealDesktop::whatIsMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool not installed";
    RealDesktop desktop;
    ASSERT_TRUE(desktop.start(false)) << desktop.errorString().toStdString();
    const auto visibleStandIn = [&desktop] {
        return !desktop.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Datelark Notifer")})
                    .trimmed()
                    .isEmpty();
    };

    QTemporaryDir runtime;
    const auto notifier = startNotifier(sessionEnvironment(desktop.environment(), runtime));
    ASSERT_TRUE(notifier->waitForStarted(10000));
    ASSERT_TRUE(eventually([&] { return QFile::exists(runtime.filePath(kSocket)); }, 30000));
    // No tray yet: after its wait the window stands in.
    ASSERT_TRUE(eventually(visibleStandIn, 30000));

    ASSERT_TRUE(desktop.startPanel()) << desktop.errorString().toStdString();
    EXPECT_TRUE(eventually([&] { return !visibleStandIn(); }, 20000));
    EXPECT_TRUE(stillRunning(*notifier));
    EXPECT_TRUE(endsCleanlyOn(*notifier, SIGTERM));
    endProcess(*notifier);
}
