// The actions of a row: schedule or cancel the event's SMS reminder, write an e-mail, send an SMS
// through the reminder window program; and the redraw of the status pictures after a refresh.

#include "tray_notifier/notifier_form.h"

#include "dialogs/application_info.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "platform/program_starter.h"
#include "reminders/event_row.h"
#include "reminders/row_actions.h"
#include "service/account_state.h"
#include "settings/install_paths.h"
#include "tray_notifier/field_widths.h"

using namespace datelark;

void TForm2::UpdateStatusesInWindow(QWidget* WC)
{
    showStatuses(WC->findChildren<EventRow*>(), smsSetUp(accountState().confirmedPhone));
}

void TForm2::ScheduleSMSImageClick(QObject* Sender)
{
    const TReminderEventPtr clicked = rowOf(Sender) ? actualEventAt(Sender->property("tag").toInt()) : nullptr;
    // Without a confirmed phone there is nothing to schedule with; the notifier stays quiet.
    if (!clicked || !smsSetUp(accountState().confirmedPhone))
        return;
    const ScheduleMode mode = singleEventMode(*clicked);
    const ActualEventIdentity identity(clicked);
    if (MMessageBox(1, 1, singleEventQuestion(mode)) != 0)
        return;

    // The poll may have applied a refresh while the question was open; the answer is to the
    // question asked, for the event it was asked about.
    const TReminderEventPtr event = identity.find();
    if (!event || !smsSetUp(accountState().confirmedPhone))
        return;
    sendSingleEventSchedule(mode, event);
    cutStatusFields(*event);
    if (EventRow* row = rowWithTag(identity.index()))
        row->showStatusAfterClick(event->GetSatusImageIndex());
}

void TForm2::SendEmailImageClick(QObject* Sender)
{
    const EventRow* row = rowOf(Sender);
    const ActualEventIdentity identity(row ? actualEventAt(row->tag()) : nullptr);
    if (!identity.find())
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить электронное письмо?")) != 0)
        return;
    if (const TReminderEventPtr event = identity.find())
        UrlOpener::instance().openUrl(mailtoAddress(*event, ApplicationInfo::title()));
}

void TForm2::SendSMSImageClick(QObject* Sender)
{
    EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    if (!event)
        return;
    // The reminder window program shows only its Send SMS dialog for that number; a failed start
    // is not reported.
    ProgramStarter::instance().startProgram(InstallDir::file(kReminderProgram), smsLauncherArguments(*event));
}
