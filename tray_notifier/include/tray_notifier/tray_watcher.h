#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QTimer;

namespace datelark {

// Watches for a notification area that comes up after the notifier: at login, programs started
// with the session often come before the panel. An XEmbed tray announces itself with a MANAGER
// client message on the root window; a StatusNotifierItem host says nothing the notifier hears,
// so the watcher also looks again now and then.
class TrayWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static constexpr int kRecheckInterval = 2000;  // ms

    explicit TrayWatcher(QObject* parent = nullptr);
    ~TrayWatcher() override;

    // Watches until a notification area is there (trayAppeared), or until stop().
    void start();
    void stop();
    bool isWatching() const;
    // Looks now.
    void check();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void trayAppeared();

private:
    QTimer* m_recheck;
    bool m_filtering = false;
};

}  // namespace datelark
