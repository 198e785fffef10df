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

EventRow* Tf_01::rowWithTag(int tag) const
{
    for (EventRow* row : rows()) {
        if (row->tag() == tag)
            return row;
    }
    return nullptr;
}

// The handlers below keep no row or event across their question: the rows may be built anew
// meanwhile (by the one-minute refresh, should it ever run there), so they remember the event's
// identity and look it up again once the answer is in.

void Tf_01::ScheduleSMSImageClick(QObject* Sender)
{
    // The countdown stops first, so the window cannot fade while the question is open.
    stopAutoHide();
    const TReminderEventPtr clicked = rowOf(Sender) ? actualEventAt(Sender->property("tag").toInt()) : nullptr;
    if (!clicked)
        return;
    const ScheduleMode mode = singleEventMode(*clicked);
    const ActualEventIdentity identity(clicked);

    if (!smsSetUp(accountState().confirmedPhone)) {
        startControlCenter();
        return;
    }
    if (MMessageBox(1, 1, singleEventQuestion(mode)) != 0)
        return;

    const TReminderEventPtr event = identity.find();
    if (!event || !smsSetUp(accountState().confirmedPhone))
        return;
    sendSingleEventSchedule(mode, event);
    if (EventRow* row = rowWithTag(identity.index()))
        row->showStatusAfterClick(event->GetSatusImageIndex());
}

void Tf_01::SendEmailImageClick(QObject* Sender)
{
    stopAutoHide();
    const EventRow* row = rowOf(Sender);
    const ActualEventIdentity identity(row ? actualEventAt(row->tag()) : nullptr);
    if (!identity.find())
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить электронное письмо?")) != 0)
        return;
    const TReminderEventPtr event = identity.find();
    if (!event)
        return;
    // Put in as they are: the user's mail program decides what to make of the address.
    UrlOpener::instance().openUrl(mailtoAddress(*event, ApplicationInfo::title()));
}

void Tf_01::SendSMSImageClick(QObject* Sender)
{
    stopAutoHide();
    const EventRow* row = rowOf(Sender);
    const ActualEventIdentity identity(row ? actualEventAt(row->tag()) : nullptr);
    if (!identity.find())
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить SMS?")) != 0)
        return;
    const TReminderEventPtr event = identity.find();
    if (!event)
        return;
    openSendSmsForm(event, event->Phone, false);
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
