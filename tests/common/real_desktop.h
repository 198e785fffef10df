#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct xcb_connection_t;

namespace datelark::test {

// A real X desktop for the tests whose behaviour depends on one: Xvfb on a free display, openbox
// as window manager (when installed) and the tint2 panel with its system tray, tint2 with a HOME
// of its own so that it writes its configuration there. Everything it started stops (SIGTERM,
// then SIGKILL) when the object goes.
class RealDesktop final {
public:
    RealDesktop();
    ~RealDesktop();
    RealDesktop(const RealDesktop&) = delete;
    RealDesktop& operator=(const RealDesktop&) = delete;

    // Why a test cannot have a desktop here (Xvfb or tint2 missing); empty when it can.
    static QString whatIsMissing();

    // Starts the X server and the window manager; the panel only when `withPanel`. False with
    // errorString() on failure.
    bool start(bool withPanel = true);
    // The panel with its tray, started or stopped on its own (a panel that comes late).
    bool startPanel();
    void stopPanel();

    // Whether some program owns the system-tray selection of the screen now.
    bool hasTray() const;
    // Waits (bounded) until the tray is there.
    bool waitForTray(int deadlineMs = 20000) const;

    QString display() const { return m_display; }
    // The environment of a program on this desktop: DISPLAY set, Qt on its X11 platform.
    QProcessEnvironment environment() const;
    QString errorString() const { return m_error; }

    // The window-manager hints (_NET_WM_STATE, _NET_WM_DESKTOP) of the first visible window whose
    // title matches the pattern, as xprop prints them; empty when there is none or xdotool or
    // xprop is missing.
    QString windowHints(const QString& titlePattern) const;

    // Runs a command-line tool on this desktop and returns what it printed; empty when it failed.
    QByteArray run(const QString& program, const QStringList& arguments, int deadlineMs = 10000) const;

private:
    static void stop(QProcess& process);
    bool startOnce(bool withPanel);
    bool startWindowManager();
    // Opens a connection of its own to the server for the question.
    bool askServer(const std::function<bool(xcb_connection_t*, int screen)>& question) const;
    bool hasRootProperty(const QByteArray& name) const;

    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_panel;
    QTemporaryDir m_panelHome;
    QString m_display;
    QString m_error;
};

}  // namespace datelark::test
