#pragma once

#include <QByteArray>

namespace datelark {

// A Wayland client cannot place its own windows: the reminder window's corner and fade, the
// notifier's slide from the bottom-right corner and the gadget's place below the other windows
// need X11. On a Wayland session with XWayland (both displays named) those programs ask for the
// xcb platform, unless the user chose a platform with QT_QPA_PLATFORM.
bool needsX11OnWayland(const QByteArray& waylandDisplay, const QByteArray& display, const QByteArray& chosenPlatform);

// Chooses xcb, when needed, for the application object made next. Once it is made,
// applicationMade() takes the choice back, so that the programs this one starts (the Control
// Center among them) choose their own platform.
class X11OnWayland final {
public:
    X11OnWayland();
    ~X11OnWayland() { applicationMade(); }
    X11OnWayland(const X11OnWayland&) = delete;
    X11OnWayland& operator=(const X11OnWayland&) = delete;

    bool chosen() const { return m_chosen; }
    void applicationMade();

private:
    bool m_chosen = false;
};

}  // namespace datelark
