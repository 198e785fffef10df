#include "reminders/picture_actions.h"

#include "dialogs/address_open.h"
#include "dialogs/application_info.h"
#include "platform/program_starter.h"
#include "reminders/event_row.h"
#include "reminders/row_actions.h"
#include "reminders/row_schedule_requests.h"
#include "service/account_state.h"

namespace datelark {

void scheduleFromStatusPicture(QObject* picture, const StatusPictureForm& form)
{
    const TReminderEventPtr clicked = rowOf(picture) ? actualEventAt(picture->property("tag").toInt()) : nullptr;
    // While the event's request is under way its picture shows busy and a click does nothing.
    if (!clicked || form.requests->busy(clicked))
        return;
    const ScheduleMode mode = singleEventMode(*clicked);
    const ActualEventIdentity identity(clicked);

    if (!smsSetUp(accountState().confirmedPhone)) {
        if (form.whenNotSetUp)
            form.whenNotSetUp();
        return;
    }
    if (!form.ask(singleEventQuestion(mode)))
        return;

    // The answer is to the question asked, for the event it was asked about.
    const TReminderEventPtr event = identity.find();
    if (!event || !smsSetUp(accountState().confirmedPhone))
        return;
    form.requests->start(mode, event, accountState().confirmedPhone);
}

void actOnRowEventAfterQuestion(QObject* picture, const QString& question, const RowQuestion& ask,
                                const std::function<void(const TReminderEventPtr& event)>& act)
{
    const EventRow* row = rowOf(picture);
    const ActualEventIdentity identity(row ? actualEventAt(row->tag()) : nullptr);
    if (!identity.find())
        return;
    if (!ask(question))
        return;
    if (const TReminderEventPtr event = identity.find())
        act(event);
}

void writeEmailFromPicture(QObject* picture, const RowQuestion& ask)
{
    actOnRowEventAfterQuestion(picture, QStringLiteral("0=Отправить электронное письмо?"), ask,
                               [](const TReminderEventPtr& event) {
                                   // Put in as they are: the user's mail program decides what to
                                   // make of the address.
                                   openAddress(mailtoAddress(*event, ApplicationInfo::title()), event->Email);
                               });
}

}  // namespace datelark
