// The actions of a row: schedule or cancel the event's SMS reminder, write an e-mail, send an SMS
// through the reminder window program; and the redraw of the status pictures after a refresh.

#include "tray_notifier/notifier_form.h"

#include "model/events.h"
#include "platform/install_dir.h"
#include "platform/program_starter.h"
#include "reminders/event_row.h"
#include "reminders/row_actions.h"
#include "reminders/row_schedule_requests.h"
#include "settings/install_paths.h"

using namespace datelark;

void TForm2::UpdateStatusesInWindow(QWidget* WC)
{
    showAccountStatuses(WC->findChildren<EventRow*>());
}

// Without a confirmed phone there is nothing to schedule with; the notifier stays quiet. The poll
// may apply a refresh while a question is open; the shared actions find the event again after it,
// and again when the answer comes from the worker.

void TForm2::ScheduleSMSImageClick(QObject* Sender)
{
    scheduleFromStatusPicture(Sender, {.ask = askQuestion(),
                                       .requests = m_smsRequests.get(),
                                       .whenNotSetUp = {}});
}

void TForm2::SendEmailImageClick(QObject* Sender)
{
    writeEmailFromPicture(Sender, askQuestion());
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

RowQuestion TForm2::askQuestion()
{
    return [this](const QString& question) { return MMessageBox(1, 1, question) == 0; };
}
