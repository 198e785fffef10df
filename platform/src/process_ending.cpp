/*
 * Lists the current user's other processes by scanning a proc folder and reading each one's exe
 * link, then sends a signal to every one whose program matches a name. A name matches either the
 * program's file name or its full path, ignoring case.
 */
#include "platform/process_ending.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace datelark {
namespace {

// The kernel appends this to the link of a program file that was deleted or replaced while the
// process ran (as an update does).
const QString kDeletedSuffix = QStringLiteral(" (deleted)");

}  // namespace

std::vector<RunningProcess> runningProcesses(const QString& procFolder)
{
    std::vector<RunningProcess> processes;
    const pid_t self = ::getpid();
    const uid_t user = ::getuid();
    const QStringList entries = QDir(procFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const long pid = entry.toLong(&numeric);
        // Skips entries that are not positive numbers, such as "self", and this process itself, so
        // it never signals itself.
        if (!numeric || pid <= 0 || pid == self)
            continue;
        const QString folder = procFolder + u'/' + entry;
        struct stat info {};
        // The folder belongs to the process's user; processes of other users, and ones that ended
        // meanwhile, are skipped.
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != user)
            continue;
        QString executable = QFile::symLinkTarget(folder + QStringLiteral("/exe"));
        // An exe link that cannot be read gives an empty target and is skipped.
        if (executable.isEmpty())
            continue;
        if (executable.endsWith(kDeletedSuffix))
            executable.chop(kDeletedSuffix.size());
        processes.push_back({pid_t(pid), executable});
    }
    return processes;
}

bool runsProgram(const RunningProcess& process, const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString fileName = QFileInfo(process.executable).fileName();
    return fileName.compare(name, Qt::CaseInsensitive) == 0
           || process.executable.compare(name, Qt::CaseInsensitive) == 0;
}

int endProcessesRunning(const QString& name, int signal)
{
    int ended = 0;
    for (const RunningProcess& process : runningProcesses()) {
        // Counts only the processes that kill() reached.
        if (runsProgram(process, name) && ::kill(process.pid, signal) == 0)
            ++ended;
    }
    return ended;
}

}  // namespace datelark
