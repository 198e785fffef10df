#pragma once

#include <QByteArray>

class QWidget;
class QWindow;

namespace datelark {

// Window-manager states of an X11 desktop (the _NET_WM_STATE and _NET_WM_DESKTOP hints) that Qt's
// window flags do not reach. On other platforms these do nothing.
enum DesktopWindowState : unsigned {
    SkipTaskbar = 1u << 0,  // no entry in the task bar
    SkipPager = 1u << 1,    // not shown in the pager
    Sticky = 1u << 2,       // on every virtual desktop
    Below = 1u << 3,        // under the other windows
};

// Asks the window manager for the states: written on the window before it is mapped, and sent as
// requests when it is mapped already.
void requestDesktopWindowStates(QWindow* window, unsigned states);

// Asks for the states every time the top-level widget is shown: a window manager drops them when
// the window is withdrawn, so a window that hides and shows again would lose them.
void keepDesktopWindowStates(QWidget* widget, unsigned states);

// The states the window's _NET_WM_STATE and _NET_WM_DESKTOP properties hold now; 0 off X11.
unsigned desktopWindowStates(QWindow* window);

// Whether a native event of the application is the MANAGER client message with which a new owner
// of the system-tray selection announces a notification area (XEmbed trays).
bool isTrayManagerAnnouncement(const QByteArray& eventType, void* message);

}  // namespace datelark
