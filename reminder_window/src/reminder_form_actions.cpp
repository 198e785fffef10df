// The actions of a row: schedule or cancel the event's SMS reminder, write an e-mail, send an SMS;
// and the redraw of the status pictures after a status refresh.

#include "reminder_window/reminder_form.h"

#include "dialogs/send_sms_form.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "reminders/event_row.h"
#include "reminders/event_row_list.h"
#include "reminders/picture_actions.h"
#include "reminders/row_actions.h"
#include "reminders/row_schedule_requests.h"

#include <QLineEdit>
#include <QTimer>

using namespace datelark;

void Tf_01::UpdateStatusesInWindow(QWidget* WC)
{
    showAccountStatuses(WC->findChildren<EventRow*>());
}

// The handlers below keep no row or event across their question: the rows may be built anew
// meanwhile (by the one-minute refresh, should it ever run there), so the shared actions remember
// the event's identity and look it up again once the answer is in. The countdown stops first, so
// the window cannot fade while a question is open.

void Tf_01::ScheduleSMSImageClick(QObject* Sender)
{
    stopAutoHide();
    scheduleFromStatusPicture(Sender, {.ask = askQuestion(),
                                       .requests = m_smsRequests.get(),
                                       .whenNotSetUp = [this] { startControlCenter(); }});
}

void Tf_01::SendEmailImageClick(QObject* Sender)
{
    stopAutoHide();
    writeEmailFromPicture(Sender, askQuestion());
}

void Tf_01::SendSMSImageClick(QObject* Sender)
{
    stopAutoHide();
    actOnRowEventAfterQuestion(Sender, QStringLiteral("0=Отправить SMS?"), askQuestion(),
                               [this](const TReminderEventPtr& event) { openSendSmsForm(event, event->Phone, false); });
}

RowQuestion Tf_01::askQuestion()
{
    return [this](const QString& question) { return MMessageBox(1, 1, question) == 0; };
}

void Tf_01::openSendSmsForm(std::shared_ptr<TReminderEvent> event, const QString& phone, bool commandLineMode)
{
    ModalScope modal(*this);  // outlives the dialog
    TSendSMSForm form(this);
    form.RzEdit1->setText(phone);
    form.setEvent(std::move(event));
    form.setCommandLineMode(commandLineMode);
    form.setShowHook([this](bool fromCommandLine) {
        Timer1->stop();
        Timer2->stop();
        if (fromCommandLine)
            setOpacity(0);
    });
    m_sendSmsForm = &form;
    Q_EMIT sendSmsFormOpened(&form);
    form.exec();
    m_sendSmsForm = nullptr;
}
