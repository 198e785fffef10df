// The actions of a row: schedule or cancel the event's SMS reminder, write an e-mail, send an SMS;
// and the redraw of the status pictures after a status refresh.

#include "reminder_window/reminder_form.h"

#include "dialogs/application_info.h"
#include "dialogs/send_sms_form.h"
#include "look/picture_label.h"
#include "model/events.h"
#include "platform/program_starter.h"
#include "reminders/event_row.h"
#include "reminders/row_actions.h"
#include "service/account_state.h"
#include "service/sms_scheduling.h"

#include <QLineEdit>
#include <QTimer>

using namespace datelark;

void Tf_01::UpdateStatusesInWindow(QWidget* WC)
{
    showStatuses(WC->findChildren<EventRow*>(), smsSetUp(accountState().confirmedPhone));
}

void Tf_01::ScheduleSMSImageClick(QObject* Sender)
{
    // The countdown stops first, so the window cannot fade while the question is open.
    stopAutoHide();
    EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(Sender->property("tag").toInt()) : nullptr;
    if (!event)
        return;
    const ScheduleMode mode = singleEventMode(*event);

    if (accountState().confirmedPhone.isEmpty()) {
        startControlCenter();
        return;
    }
    if (MMessageBox(1, 1, singleEventQuestion(mode)) != 0)
        return;

    sendSingleEventSchedule(mode, event);
    row->showStatusAfterClick(event->GetSatusImageIndex());
}

void Tf_01::SendEmailImageClick(QObject* Sender)
{
    stopAutoHide();
    EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    if (!event)
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить электронное письмо?")) != 0)
        return;
    // Put in as they are: the user's mail program decides what to make of the address.
    UrlOpener::instance().openUrl(mailtoAddress(*event, ApplicationInfo::title()));
}

void Tf_01::SendSMSImageClick(QObject* Sender)
{
    stopAutoHide();
    EventRow* row = rowOf(Sender);
    const TReminderEventPtr event = row ? actualEventAt(row->tag()) : nullptr;
    if (!event)
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить SMS?")) != 0)
        return;
    openSendSmsForm(event.get(), event->Phone, false);
}

void Tf_01::openSendSmsForm(TReminderEvent* event, const QString& phone, bool commandLineMode)
{
    TSendSMSForm form(this);
    form.RzEdit1->setText(phone);
    form.setEvent(event);
    form.setCommandLineMode(commandLineMode);
    form.setShowHook([this](bool fromCommandLine) {
        Timer1->stop();
        Timer2->stop();
        if (fromCommandLine)
            setOpacity(0);
    });
    m_sendSmsForm = &form;
    Q_EMIT sendSmsFormOpened(&form);
    ++m_modalDepth;
    form.exec();
    --m_modalDepth;
    m_sendSmsForm = nullptr;
}
