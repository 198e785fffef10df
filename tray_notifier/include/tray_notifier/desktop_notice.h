#pragma once

#include <QDBusConnection>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class TReminderEvent;

namespace datelark {

// The actual events as one freedesktop notification (org.freedesktop.Notifications on the session
// bus), once a day: many desktops show no notification area, every one shows notifications. The
// day it was posted is remembered in $XDG_STATE_HOME/datelark/notified, so a second start on the
// same day posts nothing; without a notification service nothing is posted, nothing remembered and
// nothing else changes.
class DesktopNotice final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostRows = 5;
    static constexpr int kDayCheckMs = 60000;
    inline static const QString kApplicationName = QStringLiteral("Datelark");
    inline static const QString kIconName = QStringLiteral("ru.lumaris.Datelark");
    inline static const QString kDesktopEntry = QStringLiteral("ru.lumaris.Datelark.Notifier");

    explicit DesktopNotice(QObject* parent = nullptr);

    // "Актуальные события (N)".
    static QString summary(std::size_t count);
    // The nearest events, one a line as their rows show them (date, days left, description), at
    // most five, then "…"; escaped for a service that reads the body as markup.
    static QString body(const std::vector<std::shared_ptr<TReminderEvent>>& events, bool markup);
    static QString stampPath();

    // Posts the events unless there are none or today's notice was posted already.
    void consider(const std::vector<std::shared_ptr<TReminderEvent>>& events);
    // A notice is on its way to the service.
    bool pending() const { return m_posting; }

    // The bus the notices go to: the session bus unless a test names another (a disconnected one
    // posts nothing); none restores the session bus.
    static void setBusForTesting(const std::optional<QDBusConnection>& bus);

Q_SIGNALS:
    // The user chose the notification (its default action).
    void openRequested();
    // The day changed while the program runs: the owner reloads and calls consider() again.
    void dayChanged();
    // The service took the notification (tests and the log of a session wait for it).
    void posted(uint id);

private Q_SLOTS:
    void ActionInvoked(uint id, const QString& action);
    // Every minute: has the day changed since the last look?
    void checkDay();

private:
    bool postedToday() const;
    void post(const QString& summaryText, const std::vector<std::shared_ptr<TReminderEvent>>& events);

    QTimer m_dayTimer;
    QDate m_day;
    uint m_id = 0;
    bool m_posting = false;
    bool m_listening = false;
};

}  // namespace datelark
