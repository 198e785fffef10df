#include "real_desktop.h"

#include "test_support.h"

#include <QRandomGenerator>
#include <QThread>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace datelark::test {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t atomOf(xcb_connection_t* connection, const QByteArray& name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Waits for the server to say yes. Every question opens a connection, and a server has room for
// only so many clients: asked without a pause, it would have none left for the programs.
template <typename Question>
bool waitForServer(Question question, int deadlineMs)
{
    return eventually([&question] {
        if (question())
            return true;
        QThread::msleep(100);
        return false;
    }, deadlineMs);
}

bool installed(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

}  // namespace

RealDesktop::RealDesktop() = default;

RealDesktop::~RealDesktop()
{
    stop(m_panel);
    stop(m_windowManager);
    stop(m_server);
}

QString RealDesktop::whatIsMissing()
{
    QStringList missing;
    for (const QString& program : {QStringLiteral("Xvfb"), QStringLiteral("tint2")}) {
        if (!installed(program))
            missing << program;
    }
    return missing.isEmpty() ? QString() : missing.join(u' ') + QStringLiteral(" not installed");
}

bool RealDesktop::start(bool withPanel)
{
    // Other programs of the machine may start X servers of their own meanwhile and take the
    // display away; a desktop that does not come up whole is set up again.
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (startOnce(withPanel))
            return true;
        stop(m_panel);
        stop(m_windowManager);
        stop(m_server);
    }
    return false;
}

bool RealDesktop::startOnce(bool withPanel)
{
    // A display number of its own, far from the :0 and :99 that other programs of the machine
    // take; a number in use makes the server end at once, and the next try picks another.
    m_display = u':' + QString::number(300 + QRandomGenerator::global()->bounded(600));
    // Nobody reads the server's complaints (keyboard map warnings at every key): a full pipe
    // would stop the server.
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
    const bool serving = m_server.waitForStarted(10000) && waitForServer([this] {
        return m_server.waitForFinished(10) || askServer([](xcb_connection_t*, int) { return true; });
    }, 20000) && m_server.state() == QProcess::Running;
    if (!serving) {
        m_error = QStringLiteral("Xvfb did not serve %1").arg(m_display);
        return false;
    }

    if (installed(QStringLiteral("openbox")) && !startWindowManager())
        return false;
    return !withPanel || startPanel();
}

bool RealDesktop::startWindowManager()
{
    // Now and then openbox finds no display on a busy machine where any other client finds it;
    // it is started again a few times before the desktop counts as failed.
    const QString log = m_panelHome.filePath(QStringLiteral("openbox.log"));
    constexpr int kTries = 4;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.setStandardOutputFile(log);
        m_windowManager.setStandardErrorFile(log);
        m_windowManager.start(QStringLiteral("openbox"), {});
        // A panel started before the window manager is up may wait for it for good.
        if (m_windowManager.waitForStarted(10000)
            && waitForServer([this] {
                   return m_windowManager.waitForFinished(10) || hasRootProperty("_NET_SUPPORTING_WM_CHECK");
               }, 20000)
            && m_windowManager.state() == QProcess::Running)
            return true;
        stop(m_windowManager);
        QThread::msleep(500);
    }
    m_error = QStringLiteral("openbox did not come up on %1: %2").arg(m_display, QString::fromLocal8Bit(readBytes(log)));
    return false;
}

bool RealDesktop::startPanel()
{
    if (!m_panelHome.isValid()) {
        m_error = QStringLiteral("no folder for the panel's HOME");
        return false;
    }
    QProcessEnvironment panelEnvironment = environment();
    panelEnvironment.insert(QStringLiteral("HOME"), m_panelHome.path());
    panelEnvironment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    m_panel.setProcessEnvironment(panelEnvironment);
    m_panel.setStandardOutputFile(QProcess::nullDevice());
    m_panel.setStandardErrorFile(QProcess::nullDevice());
    m_panel.start(QStringLiteral("tint2"), {});
    if (!m_panel.waitForStarted(10000) || !waitForTray()) {
        m_error = QStringLiteral("tint2 brought no system tray up");
        return false;
    }
    return true;
}

void RealDesktop::stopPanel()
{
    stop(m_panel);
}

bool RealDesktop::askServer(const std::function<bool(xcb_connection_t*, int screen)>& question) const
{
    const QByteArray display = m_display.toLatin1();
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.constData(), &screen);
    const bool answer = connection && !xcb_connection_has_error(connection) && question(connection, screen);
    if (connection)
        xcb_disconnect(connection);
    return answer;
}

bool RealDesktop::hasTray() const
{
    return askServer([](xcb_connection_t* connection, int screen) {
        const xcb_atom_t selection = atomOf(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
        const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
    });
}

bool RealDesktop::hasRootProperty(const QByteArray& name) const
{
    return askServer([&name](xcb_connection_t* connection, int) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atomOf(connection, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr));
        return reply && reply->type != XCB_ATOM_NONE;
    });
}

bool RealDesktop::waitForTray(int deadlineMs) const
{
    return waitForServer([this] { return hasTray(); }, deadlineMs);
}

QProcessEnvironment RealDesktop::environment() const
{
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    result.insert(QStringLiteral("DISPLAY"), m_display);
    result.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    result.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return result;
}

QString RealDesktop::windowHints(const QString& titlePattern) const
{
    const QList<QByteArray> ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                   QStringLiteral("--name"), titlePattern})
                                      .trimmed()
                                      .split('\n');
    if (ids.isEmpty() || ids.first().isEmpty())
        return {};
    return QString::fromLocal8Bit(run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::fromLatin1(ids.first()),
                                                                 QStringLiteral("_NET_WM_STATE"),
                                                                 QStringLiteral("_NET_WM_DESKTOP")}));
}

QByteArray RealDesktop::run(const QString& program, const QStringList& arguments, int deadlineMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(deadlineMs)) {
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    return process.readAllStandardOutput();
}

void RealDesktop::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace datelark::test
