/*
 * Posts one desktop notification a day that lists the actual events, over the session bus or a
 * test bus. consider() leaves out empty lists, a post still under way and a day whose date is
 * already in the stamp file. It then hooks ActionInvoked once and calls post(). post() asks the
 * service for its capabilities, then sends Notify with a plain or escaped body. On success it
 * records the returned id and today's date and emits posted. A timer compares dates and emits
 * dayChanged when the day turns, and a click on the notification's default action emits
 * openRequested.
 */
#include "tray_notifier/desktop_notice.h"

#include "model/events.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "platform/xdg_folders.h"
#include "reminders/row_look.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace datelark {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

// The optional lives in a heap object that is never freed; while it holds a connection, bus() uses
// it instead of the session bus.
std::optional<QDBusConnection>& busOverride()
{
    static auto* bus = new std::optional<QDBusConnection>;
    return *bus;
}

QDBusConnection bus()
{
    return busOverride() ? *busOverride() : QDBusConnection::sessionBus();
}

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

DesktopNotice::DesktopNotice(QObject* parent) : QObject(parent)
{
    m_day = Clock::today();
    m_dayTimer.setInterval(kDayCheckMs);
    connect(&m_dayTimer, &QTimer::timeout, this, &DesktopNotice::checkDay);
    m_dayTimer.start();
}

QString DesktopNotice::summary(std::size_t count)
{
    return QStringLiteral("Актуальные события (") + QString::number(count) + u')';
}

QString DesktopNotice::body(const std::vector<std::shared_ptr<TReminderEvent>>& events, bool markup)
{
    QStringList lines;
    for (const auto& event : events) {
        // The limit is checked before each append, so with a limit of 5 and 7 events the body is 5
        // event lines followed by one "…" line.
        if (lines.size() == kMostRows) {
            lines.append(QStringLiteral("…"));
            break;
        }
        // The date label is joined directly to the description, and trimming drops the spaces at
        // both ends of the joined text.
        const QString line = (dateLabelText(*event) + event->EventDescription).trimmed();
        lines.append(markup ? line.toHtmlEscaped() : line);
    }
    return lines.join(u'\n');
}

void DesktopNotice::setBusForTesting(const std::optional<QDBusConnection>& bus)
{
    busOverride() = bus;
}

QString DesktopNotice::stampPath()
{
    return userStateHome() + QStringLiteral("/datelark/notified");
}

bool DesktopNotice::postedToday() const
{
    const auto stamp = readFileBytes(stampPath());
    // The file holds one ISO date; a missing file, an unreadable date or any other day counts as
    // not yet posted.
    return stamp && QDate::fromString(QString::fromLatin1(stamp->trimmed()), Qt::ISODate) == Clock::today();
}

void DesktopNotice::consider(const std::vector<std::shared_ptr<TReminderEvent>>& events)
{
    m_day = Clock::today();
    // m_day is set first so checkDay() does not report today as a new day; m_posting keeps a
    // second post out while the D-Bus calls are pending.
    if (events.empty() || m_posting || postedToday())
        return;
    QDBusConnection connection = bus();
    if (!connection.isConnected())
        return;
    // If connecting fails, m_listening stays false and the connection is tried again on the next
    // call.
    if (!m_listening) {
        // QDBusConnection offers only the string form of a connection to a bus signal.
        m_listening = connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                  SLOT(ActionInvoked(uint,QString)));
    }
    post(summary(events.size()), events);
}

void DesktopNotice::post(const QString& summaryText, const std::vector<std::shared_ptr<TReminderEvent>>& events)
{
    // The events may be reloaded before the service answers: the texts are made now.
    const QString plainBody = body(events, false);
    const QString markupBody = body(events, true);
    m_posting = true;
    auto* capabilities = new QDBusPendingCallWatcher(bus().asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this, [=, this](QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            // No notification service: the next start or day tries again.
            m_posting = false;
            return;
        }
        // Escaped text goes only to a service that lists body-markup.
        const bool markup = reply.value().contains(QStringLiteral("body-markup"));
        QDBusMessage notify = call(QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
        // Notify arguments in order: application name, replaces id 0 for a new notification, icon,
        // summary, body, action key and label pairs, hints, and a timeout of -1, which leaves the
        // expiry to the server.
        notify << kApplicationName << uint(0) << kIconName << summaryText << (markup ? markupBody : plainBody)
               << QStringList{kDefaultAction, QStringLiteral("Открыть")} << hints << -1;
        auto* posting = new QDBusPendingCallWatcher(bus().asyncCall(notify), this);
        connect(posting, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            m_posting = false;
            const QDBusPendingReply<uint> answer = *done;
            if (answer.isError())
                return;
            // The id is kept so that ActionInvoked reacts only to clicks on this notification.
            m_id = answer.value();
            const QString stamp = stampPath();
            // The stamp is written only after Notify succeeds, so a failed post is tried again by
            // the next consider().
            if (QDir().mkpath(QFileInfo(stamp).absolutePath()))
                writeBytesAtomically(stamp, Clock::today().toString(Qt::ISODate).toLatin1() + '\n');
            Q_EMIT posted(m_id);
        });
    });
}

void DesktopNotice::checkDay()
{
    if (Clock::today() == m_day)
        return;
    m_day = Clock::today();
    Q_EMIT dayChanged();
}

void DesktopNotice::ActionInvoked(uint id, const QString& action)
{
    // An id of 0 means nothing has been posted yet, so no signal can match it.
    if (id == m_id && m_id != 0 && action == kDefaultAction)
        Q_EMIT openRequested();
}

}  // namespace datelark
