// The actions of a row: schedule or cancel the event's SMS reminder, write an e-mail, send an SMS;
// and the Control Center picture. The gadget asks nothing and reports no failure.

#include "gadget_control/gadget_form.h"

#include "dialogs/application_info.h"
#include "look/picture_label.h"
#include "model/events.h"
#include "platform/program_starter.h"
#include "reminders/event_row.h"
#include "reminders/row_actions.h"
#include "reminders/row_schedule_requests.h"
#include "service/account_state.h"
#include "service/sms_scheduling.h"
#include "settings/install_paths.h"

using namespace datelark;

void TDLK_Gadget::img2Click()
{
    startControlCenter();
}

void TDLK_Gadget::startControlCenter()
{
    startInstalledProgram(kControlCenterProgram, {});
}

void TDLK_Gadget::startInstalledProgram(const QString& relativePath, const QStringList& arguments)
{
    // Without a recorded installation there is no program of the suite to start: a program of that
    // name at the root of the file system is not one.
    if (installationFolder().isEmpty())
        return;
    ProgramStarter::instance().startProgram(folderFile(relativePath), arguments);
}

void TDLK_Gadget::ScheduleSMSImageClick(QObject* Sender)
{
    EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    // While the event's request is under way its picture shows busy and a click does nothing.
    if (!event || !row->statusPicture() || m_smsRequests->busy(event))
        return;
    if (accountState().confirmedPhone.isEmpty() || row->statusPicture()->toolTip() == row->style().hints.notSetUp) {
        startControlCenter();
        return;
    }
    // Sent on a worker; the answer redraws the row and the status strip when it comes.
    if (m_smsRequests->start(singleEventMode(*event), event, accountState().confirmedPhone))
        showStatusText(row->statusPicture()->toolTip());
}

void TDLK_Gadget::SendEmailImageClick(QObject* Sender)
{
    const EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    if (event)
        UrlOpener::instance().openUrl(mailtoAddress(*event, ApplicationInfo::title()));
}

void TDLK_Gadget::SendSMSImageClick(QObject* Sender)
{
    const EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    if (event)
        startInstalledProgram(kReminderProgram, smsLauncherArguments(*event));
}
