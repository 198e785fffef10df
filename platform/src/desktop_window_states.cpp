/*
 * Asks an X11 window manager to give a Qt window the skip-taskbar, skip-pager, sticky and below
 * states, reads which of them a window holds, and recognises a tray manager announcing itself. Off
 * the xcb platform each call does nothing or returns 0 or false. A visible window gets the states
 * through client messages sent to the root window, while a window not yet mapped gets them written
 * straight into its _NET_WM_STATE property. keepDesktopWindowStates repeats the request at each
 * show through an event filter owned by the widget.
 */
#include "platform/desktop_window_states.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace datelark {
namespace {

xcb_connection_t* x11Connection()
{
    // Null off the xcb platform or before a QGuiApplication exists, which turns every public
    // function here into a no-op.
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // Caches atoms by name for the whole process; a failed lookup is stored as XCB_ATOM_NONE and
    // not asked again.
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    // only_if_exists is 0, so the server creates an atom that does not exist yet.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(key.size()), name), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    known.insert(key, value);
    return value;
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

struct StateAtom {
    DesktopWindowState state;
    const char* name;
};
constexpr StateAtom kStateAtoms[] = {
    {SkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
    {SkipPager, "_NET_WM_STATE_SKIP_PAGER"},
    {Sticky, "_NET_WM_STATE_STICKY"},
    {Below, "_NET_WM_STATE_BELOW"},
};
// The _NET_WM_DESKTOP value that places a window on all desktops.
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

std::vector<xcb_atom_t> propertyAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // Asks for at most 1024 32-bit units; a missing property, or one of another type or format,
    // yields an empty list.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_atom_t>(data, data + reply->value_len);
}

void sendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                         std::initializer_list<uint32_t> data)
{
    // Zero-initialised, so data32 slots the caller does not fill stay 0.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (const uint32_t value : data)
        event.data.data32[i++] = value;
    // Sent to the root window with the substructure masks, which is where a window manager
    // receives requests about the windows it manages.
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

class StatesOnShow final : public QObject {
public:
    StatesOnShow(QWidget* widget, unsigned states) : QObject(widget), m_states(states) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped.
        if (event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->windowHandle())
                requestDesktopWindowStates(widget->windowHandle(), m_states);
        }
        // Returns false so the show event still reaches the widget.
        return false;
    }

private:
    unsigned m_states;
};

}  // namespace

void requestDesktopWindowStates(QWindow* window, unsigned states)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window)
        return;
    // winId() creates the native window if the QWindow has none yet.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t stateProperty = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t desktopProperty = atom(connection, "_NET_WM_DESKTOP");
    if (window->isVisible()) {
        // In a _NET_WM_STATE message, action 1 adds the state and source 1 marks a normal
        // application; the third slot, 0, names no second state.
        constexpr uint32_t kAdd = 1;
        constexpr uint32_t kFromApplication = 1;
        for (const StateAtom& state : kStateAtoms) {
            if (states & state.state)
                sendToWindowManager(connection, id, stateProperty, {kAdd, atom(connection, state.name), 0, kFromApplication});
        }
        // Sticky also moves the window onto all desktops.
        if (states & Sticky)
            sendToWindowManager(connection, id, desktopProperty, {kAllDesktops, kFromApplication});
    } else {
        // Merged with what the window holds: Qt adds its own states (above, below, modal) when it
        // maps the window, and keeps ours.
        std::vector<xcb_atom_t> atoms = propertyAtoms(connection, id, stateProperty);
        // Appends only states not yet present, so repeating the call leaves the property as it
        // was.
        for (const StateAtom& state : kStateAtoms) {
            const xcb_atom_t value = atom(connection, state.name);
            if ((states & state.state) && std::find(atoms.begin(), atoms.end(), value) == atoms.end())
                atoms.push_back(value);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, stateProperty, XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
        if (states & Sticky)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktopProperty, XCB_ATOM_CARDINAL, 32, 1,
                                &kAllDesktops);
    }
    // Requests queued above go to the server only at this flush.
    xcb_flush(connection);
}

void keepDesktopWindowStates(QWidget* widget, unsigned states)
{
    // The filter is a child of the widget and is deleted with it; each call installs one more
    // filter.
    widget->installEventFilter(new StatesOnShow(widget, states));
    // An already shown widget gets no show event until it is hidden and shown again, so the states
    // are requested at once as well.
    if (widget->isVisible())
        requestDesktopWindowStates(widget->windowHandle(), states);
}

unsigned desktopWindowStates(QWindow* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window)
        return 0;
    const auto id = xcb_window_t(window->winId());
    const std::vector<xcb_atom_t> atoms = propertyAtoms(connection, id, atom(connection, "_NET_WM_STATE"));
    unsigned states = 0;
    for (const StateAtom& state : kStateAtoms) {
        // Only the four known states are reported; any other atom in the property is ignored.
        if (std::find(atoms.begin(), atoms.end(), atom(connection, state.name)) != atoms.end())
            states |= state.state;
    }
    return states;
}

bool isTrayManagerAnnouncement(const QByteArray& eventType, void* message)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masks off the bit the X server sets on events that another client sent, as a tray manager's
    // announcement is.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != atom(connection, "MANAGER"))
        return false;
    // data32[1] names the selection; the trays of every screen count.
    const ReplyPtr<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, client->data.data32[1]), nullptr));
    if (!name)
        return false;
    const QByteArray selection(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
    return selection.startsWith("_NET_SYSTEM_TRAY_S");
}

}  // namespace datelark
