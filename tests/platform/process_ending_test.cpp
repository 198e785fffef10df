/*
 * Tests runningProcesses, runsProgram and endProcessesRunning. These list the user's other
 * processes with their executable paths, match a process to a program name, and end the processes
 * that match with a signal. The helpers start copies of /bin/sleep under chosen file names, so
 * that a process's executable path carries that name, and look a pid up in a fresh listing.
 * Matching ignores case and compares either the executable's file name or its whole path, never a
 * part of either.
 */
#include "platform/process_ending.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace datelark {
namespace {

// A copy of sleep under the given name, so that /proc shows a program file of that name.
std::unique_ptr<QProcess> startCopyOfSleep(const QTemporaryDir& dir, const QString& name)
{
    const QString program = dir.filePath(name);
    // An existing copy in the folder is reused. A failed copy or a failed start gives nullptr,
    // which the callers' ASSERT reports.
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral("/bin/sleep"), program))
        return nullptr;
    // Only the owner's read and execute bits are set, which is enough to start the copy.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    auto process = std::make_unique<QProcess>();
    // The 30-second sleep keeps the copy running well past what each test needs.
    process->start(program, {QStringLiteral("30")});
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

bool isListed(qint64 pid, const QString& name)
{
    for (const RunningProcess& process : runningProcesses())
        if (process.pid == pid)
            return runsProgram(process, name);
    return false;
}

TEST(ProcessEndingTest, EndsTheNamedProgramIgnoringCaseAndSparesSimilarNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto notifier = startCopyOfSleep(dir, QStringLiteral("DLK_Notifer"));
    auto similar = startCopyOfSleep(dir, QStringLiteral("DLK_Notifer_old"));
    auto prefixed = startCopyOfSleep(dir, QStringLiteral("xDLK_Notifer"));
    ASSERT_TRUE(notifier && similar && prefixed);
    // The new process may not show the copied program yet when it is first listed, so the check is
    // retried.
    ASSERT_TRUE(test::eventually([&] { return isListed(notifier->processId(), QStringLiteral("dlk_notifer")); }));

    // The count of processes ended is returned. Only an exact file-name match counts, so the _old
    // and x-prefixed copies are spared.
    EXPECT_EQ(endProcessesRunning(QStringLiteral("dlk_NOTIFER")), 1);
    EXPECT_TRUE(notifier->waitForFinished(10000));
    // QProcess reports a process ended by a signal as CrashExit.
    EXPECT_EQ(notifier->exitStatus(), QProcess::CrashExit);  // ended by the signal
    EXPECT_EQ(similar->state(), QProcess::Running);
    EXPECT_EQ(prefixed->state(), QProcess::Running);
    // Nothing left to end.
    EXPECT_EQ(endProcessesRunning(QStringLiteral("DLK_Notifer")), 0);
    similar->kill();
    prefixed->kill();
    similar->waitForFinished();
    prefixed->waitForFinished();
}

TEST(ProcessEndingTest, TheWholePathMatchesToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto notifier = startCopyOfSleep(dir, QStringLiteral("DLK_Notifer"));
    ASSERT_TRUE(notifier);
    ASSERT_TRUE(test::eventually([&] { return isListed(notifier->processId(), QStringLiteral("DLK_Notifer")); }));
    // The full path of the copy, all in upper case, still matches.
    EXPECT_EQ(endProcessesRunning(dir.filePath(QStringLiteral("dlk_notifer")).toUpper()), 1);
    EXPECT_TRUE(notifier->waitForFinished(10000));
}

TEST(ProcessEndingTest, ListsNeitherItselfNorOtherUsersProcesses)
{
    const auto processes = runningProcesses();
    for (const RunningProcess& process : processes) {
        // The test process itself is never listed, and every listed entry has an executable path.
        EXPECT_NE(process.pid, ::getpid());
        EXPECT_FALSE(process.executable.isEmpty());
    }
    // Process 1 belongs to root or, in a container, may be ours; it is listed only when ours.
    const bool initListed = std::any_of(processes.begin(), processes.end(), [](const auto& p) { return p.pid == 1; });
    QFileInfo init(QStringLiteral("/proc/1"));
    // The assertion is made only when another user owns process 1; when it is ours, either outcome
    // passes.
    if (init.ownerId() != ::getuid()) {
        EXPECT_FALSE(initListed);
    }
}

TEST(ProcessEndingTest, NamesCompareByFileNameOrWholePath)
{
    const RunningProcess process{42, QStringLiteral("/opt/Datelark/DLK_Notifer")};
    EXPECT_TRUE(runsProgram(process, QStringLiteral("DLK_NOTIFER")));
    EXPECT_TRUE(runsProgram(process, QStringLiteral("/OPT/datelark/dlk_notifer")));
    // A trailing part of the path is neither the file name nor the whole path, so it does not
    // match.
    EXPECT_FALSE(runsProgram(process, QStringLiteral("Datelark/DLK_Notifer")));
    EXPECT_FALSE(runsProgram(process, QStringLiteral("DLK_Notif")));
    // An empty name never matches.
    EXPECT_FALSE(runsProgram(process, QString()));
}

}  // namespace
}  // namespace datelark
