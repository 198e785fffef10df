/*
 * Waits for a notification area to appear and emits trayAppeared once it does. Between start and
 * stop it polls NotificationArea::available on a timer. It also watches native events for a tray
 * manager's announcement, which schedules an immediate check.
 */
#include "tray_notifier/tray_watcher.h"

#include "platform/desktop_window_states.h"
#include "tray_notifier/tray_icon.h"

#include <QCoreApplication>
#include <QTimer>

namespace datelark {

TrayWatcher::TrayWatcher(QObject* parent) : QObject(parent), m_recheck(new QTimer(this))
{
    m_recheck->setObjectName(QStringLiteral("TrayRecheck"));
    m_recheck->setInterval(kRecheckInterval);
    connect(m_recheck, &QTimer::timeout, this, &TrayWatcher::check);
}

TrayWatcher::~TrayWatcher()
{
    stop();
}

void TrayWatcher::start()
{
    // m_filtering keeps the filter from being installed twice when start is called again.
    if (!m_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    m_recheck->start();
}

void TrayWatcher::stop()
{
    m_recheck->stop();
    if (m_filtering) {
        // Without an application object there is no filter list to remove from, as when the
        // watcher outlives it.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        m_filtering = false;
    }
}

bool TrayWatcher::isWatching() const
{
    return m_recheck->isActive();
}

void TrayWatcher::check()
{
    // A queued single-shot check can arrive after stop; the isWatching test drops it.
    if (!isWatching() || !NotificationArea::available())
        return;
    // Stopping before the signal makes each start yield at most one trayAppeared.
    stop();
    Q_EMIT trayAppeared();
}

bool TrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Qt's own tray tracking sees the same message after this filter: look once it has.
    if (isWatching() && isTrayManagerAnnouncement(eventType, message))
        QTimer::singleShot(0, this, &TrayWatcher::check);
    // Returning false lets every native event go on to Qt.
    return false;
}

}  // namespace datelark
