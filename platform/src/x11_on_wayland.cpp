/*
 * Forces the xcb platform when both display variables are set and no platform was chosen.
 * X11OnWayland must exist before the application object; applicationMade removes the variable
 * afterwards, so later child processes don't inherit it.
 */
#include "platform/x11_on_wayland.h"

#include <QtGlobal>

namespace datelark {
namespace {

const char* const kPlatformVariable = "QT_QPA_PLATFORM";

}  // namespace

bool needsX11OnWayland(const QByteArray& waylandDisplay, const QByteArray& display, const QByteArray& chosenPlatform)
{
    return !waylandDisplay.isEmpty() && !display.isEmpty() && chosenPlatform.isEmpty();
}

X11OnWayland::X11OnWayland()
{
    if (!needsX11OnWayland(qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv(kPlatformVariable)))
        return;
    m_chosen = qputenv(kPlatformVariable, "xcb");
}

void X11OnWayland::applicationMade()
{
    if (m_chosen)
        qunsetenv(kPlatformVariable);
    m_chosen = false;
}

}  // namespace datelark
