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

#include <QPointer>

using namespace datelark;

void TForm2::UpdateStatusesInWindow(QWidget* WC)
{
    showStatuses(WC->findChildren<EventRow*>(), smsSetUp(accountState().confirmedPhone));
}

void TForm2::ScheduleSMSImageClick(QObject* Sender)
{
    QPointer<EventRow> row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(Sender->property("tag").toInt()) : nullptr;
    if (!event)
        return;
    // Without a confirmed phone there is nothing to schedule with; the notifier stays quiet.
    if (!smsSetUp(accountState().confirmedPhone))
        return;
    const ScheduleMode mode = singleEventMode(*event);
    if (MMessageBox(1, 1, singleEventQuestion(mode)) != 0)
        return;
    // The refresh may have run while the question was open; the answer is to the question asked.
    sendSingleEventSchedule(mode, event);
    cutStatusFields(*event);
    if (row)
        row->showStatusAfterClick(event->GetSatusImageIndex());
}

void TForm2::SendEmailImageClick(QObject* Sender)
{
    EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    if (!event)
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить электронное письмо?")) != 0)
        return;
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
