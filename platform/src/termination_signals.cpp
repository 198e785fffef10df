/*
 * Turns SIGTERM and SIGINT into a call of onSignal on the Qt event loop: the handler writes one
 * byte into a socket pair, and a QSocketNotifier on the other end drains it and runs the callback.
 * The notifier is parented to the QCoreApplication.
 */
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace datelark {
namespace {

// The handler may do next to nothing: it writes a byte into a pipe whose other end the event loop
// watches.
int g_signalPipe[2] = {-1, -1};

extern "C" void noteTerminationSignal(int)
{
    // errno is saved and restored because write may change it, and the interrupted code may be
    // reading it.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void endCleanlyOnTermination(std::function<void()> onSignal)
{
    if (g_signalPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[0], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char bytes[16];
        // Reads up to 16 bytes at once, so several signals that arrive close together may give one
        // call of onSignal.
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], bytes, sizeof bytes);
        if (onSignal)
            onSignal();
    });

    struct sigaction action = {};
    action.sa_handler = noteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace datelark
