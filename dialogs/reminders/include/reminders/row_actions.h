#pragma once

#include "model/events.h"
#include "service/sms_scheduling.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace datelark {

class EventRow;

// What the row actions of the reminder window, the tray notifier and the gadget have in common.

// Entry `index` of the actual events; nullptr when there is none.
TReminderEventPtr actualEventAt(int index);

// An actual event remembered across a question or dialog: timers keep firing inside modal loops,
// and a refresh there may read the list anew. find() gives the same event object while the list
// still holds it, else the first actual event with the same date, description and group, else
// nullptr; index() its position.
class ActualEventIdentity final {
public:
    explicit ActualEventIdentity(const TReminderEventPtr& event);
    TReminderEventPtr find() const;
    int index() const;

private:
    std::weak_ptr<TReminderEvent> m_object;
    bool m_valid;
    TReminderEvent m_key;
};
// The row a picture (or any widget) of a row lies in; nullptr outside a row.
EventRow* rowOf(QObject* object);

// Whether SMS reminders are set up for the confirmed phone. The gadget also takes a phone that does
// not begin with "9" as not set up.
enum class PhoneRule { AnyPhone, MobileOnly };
bool smsSetUp(const QString& confirmedPhone, PhoneRule rule = PhoneRule::AnyPhone);

// Redraws the status picture of every row from its actual event, with the not-set-up hint when SMS
// reminders are not set up. Rows without an icon strip or an event are skipped.
void showStatuses(const QList<EventRow*>& rows, bool smsIsSetUp);
// The same, SMS reminders being set up as the confirmed phone of the account state says.
void showAccountStatuses(const QList<EventRow*>& rows, PhoneRule rule = PhoneRule::AnyPhone);

// The address the e-mail picture opens: put together as it is, without URL encoding.
QString mailtoAddress(const TReminderEvent& event, const QString& applicationTitle);
// The arguments the SMS picture of the tray notifier and the gadget passes to the reminder window
// program: the phone as stored, or "0" when it is blank.
QStringList smsLauncherArguments(const TReminderEvent& event);

}  // namespace datelark
