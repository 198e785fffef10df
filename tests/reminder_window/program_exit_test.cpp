// The reminder window program as a process: it ends cleanly even while its status refresh is still
// waiting for a service that never answers.

#include "test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port that accepts connections (the kernel completes them) and never answers.
class SilentListener final {
public:
    SilentListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_socket, 16) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace

TEST(ReminderProgram, EndsCleanlyWhileItsRefreshWaitsForTheService)
{
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DLK_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    // The window records the day it was shown in the user's registry file: a file of the test's own.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    environment.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));
    program.setProcessEnvironment(environment);
    for (int run = 0; run < 5; ++run) {
        program.start(QStringLiteral(DATELARK_STAGE_DIR "/DLK"), {QStringLiteral("x")});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(program.exitCode(), 0) << "run " << run;
        EXPECT_TRUE(program.readAllStandardOutput().startsWith("shown after ")) << "run " << run;
    }
}
