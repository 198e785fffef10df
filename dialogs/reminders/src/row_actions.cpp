/*
 * Ties event rows to entries of ActualEvents.EventsList. It looks up events by index within bounds
 * and keeps an identity for an event that can find it again after the list changes. It also walks
 * up to the owning EventRow, shows SMS statuses, and builds mail and SMS launcher arguments.
 * ActualEventIdentity first looks for the very object it holds and then falls back to the saved
 * date, description and group key.
 */
#include "reminders/row_actions.h"

#include "reminders/event_row.h"
#include "service/account_state.h"

namespace datelark {

TReminderEventPtr actualEventAt(int index)
{
    // Negative and past-the-end indices give nullptr, so a stale row tag yields no event.
    if (index < 0 || std::size_t(index) >= ActualEvents.EventsList.size())
        return nullptr;
    return ActualEvents.EventsList[std::size_t(index)];
}

ActualEventIdentity::ActualEventIdentity(const TReminderEventPtr& event)
    : m_object(event), m_valid(event != nullptr)
{
    if (event) {
        m_key.EventDate = event->EventDate;
        m_key.EventDescription = event->EventDescription;
        m_key.EventGroup = event->EventGroup;
    }
}

int ActualEventIdentity::index() const
{
    // An identity built from a null event never finds anything.
    if (!m_valid)
        return -1;
    // The same object still in the list wins; if it expired or is no longer listed, the saved key
    // is searched instead, so a reloaded list with equal date, description and group still
    // matches.
    if (const TReminderEventPtr object = m_object.lock()) {
        const auto& list = ActualEvents.EventsList;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == object)
                return int(i);
        }
    }
    return ActualEvents.IndexOf(m_key);
}

TReminderEventPtr ActualEventIdentity::find() const
{
    return actualEventAt(index());
}

EventRow* rowOf(QObject* object)
{
    // Walks from the object up through its parents, so a picture inside a row finds that row.
    for (; object; object = object->parent()) {
        if (auto* row = qobject_cast<EventRow*>(object))
            return row;
    }
    return nullptr;
}

bool smsSetUp(const QString& confirmedPhone, PhoneRule rule)
{
    if (confirmedPhone.isEmpty())
        return false;
    // An empty phone never counts as set up; AnyPhone accepts any other number, while the other
    // rule needs a leading 9, e.g. "9161234567" passes and "4951234567" fails.
    return rule == PhoneRule::AnyPhone || confirmedPhone.startsWith(u'9');
}

void showStatuses(const QList<EventRow*>& rows, bool smsIsSetUp)
{
    for (EventRow* row : rows) {
        const TReminderEventPtr event = actualEventAt(row->tag());
        // Rows without a listed event or without an icon strip are skipped; for the rest the
        // not-set-up mark is shown after the status.
        if (!event || !row->hasIconStrip())
            continue;
        row->showStatus(event->GetSatusImageIndex());
        if (!smsIsSetUp)
            row->showNotSetUp();
    }
}

void showAccountStatuses(const QList<EventRow*>& rows, PhoneRule rule)
{
    showStatuses(rows, smsSetUp(accountState().confirmedPhone, rule));
}

QString mailtoAddress(const TReminderEvent& event, const QString& applicationTitle)
{
    return QStringLiteral("mailto:") + event.Email + QStringLiteral("?subject=") + applicationTitle;
}

QStringList smsLauncherArguments(const TReminderEvent& event)
{
    // A blank or whitespace-only phone becomes the single argument "0"; any other phone is passed
    // untrimmed.
    return {event.Phone.trimmed().isEmpty() ? QStringLiteral("0") : event.Phone};
}

}  // namespace datelark
