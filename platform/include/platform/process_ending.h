#pragma once

#include <QString>

#include <sys/types.h>

#include <vector>

namespace datelark {

// A running process of the current user as /proc shows it.
struct RunningProcess {
    pid_t pid = 0;
    QString executable;  // the full path of its program file
};

// The current user's processes whose program file can be read, this process left out. Processes
// of other users, and those whose executable link cannot be read, are not listed.
std::vector<RunningProcess> runningProcesses(const QString& procFolder = QStringLiteral("/proc"));

// True when the program file's name, or its whole path, equals the name ignoring case.
bool runsProgram(const RunningProcess& process, const QString& name);

// Sends the signal (SIGTERM unless told otherwise) to every listed process that runs the program
// named; the number of processes signalled.
int endProcessesRunning(const QString& name, int signal = 15);

}  // namespace datelark
