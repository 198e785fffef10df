#include "real_desktop.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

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
    // -displayfd 1: the server picks a free display and says its number on its standard output.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
    if (!m_server.waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QDeadlineTimer deadline(20000);
    QByteArray number;
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
        if (m_server.state() != QProcess::Running)
            break;
    }
    if (!number.endsWith('\n')) {
        m_error = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_display = u':' + QString::fromLatin1(number.trimmed());

    if (installed(QStringLiteral("openbox"))) {
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
        m_windowManager.start(QStringLiteral("openbox"), {});
        // A panel started before the window manager is up may wait for it for good.
        if (!m_windowManager.waitForStarted(10000) || !waitForRootProperty("_NET_SUPPORTING_WM_CHECK")) {
            m_windowManager.waitForFinished(0);
            m_error = QStringLiteral("openbox did not come up (%1, exit code %2)")
                          .arg(m_windowManager.state() == QProcess::Running ? QStringLiteral("running")
                                                                              : QStringLiteral("ended"))
                          .arg(m_windowManager.exitCode())
                      + u' ' + QString::fromLocal8Bit(m_windowManager.readAll());
            return false;
        }
    }
    return !withPanel || startPanel();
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

bool RealDesktop::waitForRootProperty(const QByteArray& name) const
{
    const auto present = [this, &name] {
        return askServer([&name](xcb_connection_t* connection, int) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atomOf(connection, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                nullptr));
            return reply && reply->type != XCB_ATOM_NONE;
        });
    };
    QDeadlineTimer deadline(20000);
    while (!present()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool RealDesktop::waitForTray(int deadlineMs) const
{
    QDeadlineTimer deadline(deadlineMs);
    while (!hasTray()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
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
