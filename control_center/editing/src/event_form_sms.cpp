// The event dialog's SMS reminder choice and "Готово".

#include "cc_editing/date_field.h"
#include "cc_editing/editing_host.h"
#include "cc_editing/editing_widgets.h"
#include "cc_editing/event_form.h"
#include "dialogs/dialog_text.h"
#include "dialogs/message_box.h"
#include "service/account_state.h"
#include "service/sms_scheduling.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace datelark;
using namespace datelark::cc;

namespace {

const QString kBalanceTooLow =
    QStringLiteral("0=Ваш баланс недостаточен для отправки СМС напоминаний, либо отсутствует соединение с Интернет");
const QString kScheduleQuestion =
    QStringLiteral("0=Запланировать отправку СМС с напоминанием о событии в день его наступления (в 10:00)?");
const QString kCancelQuestion = QStringLiteral("0=Отменить запланированную отправку уведомления о событии?");

const QString kRequestStillOut =
    QStringLiteral("0=Сервис ещё не ответил на запрос страницы СМС напоминаний об этом событии.\n"
                   "0=Дождитесь его ответа: до тех пор событие не отправляется повторно.");

constexpr int kYes = 0;

// SMS needed for the reminder of the text as it stands in the dialog.
int smsCountOf(const QString& description)
{
    TReminderEvent probe;
    probe.EventDescription = description;
    return reminderSmsCount(probe);
}

}  // namespace

void TForm2::RzImageComboBox2Change()
{
    if (m_inSmsChange)
        return;
    const int choice = RzImageComboBox2->currentIndex();
    if (E1 && m_host.smsRequestOutFor(E1.get()) && (choice == kSmsPlanned) != (SmsState == kSmsScheduled)) {
        MMessageBox(1, 0, kRequestStillOut);
        selectSms(SmsState == kSmsScheduled ? kSmsPlanned : kSmsNo);
        return;
    }
    if (choice == kSmsPlanned && SmsState == kSmsNone) {
        const int needed = smsCountOf(trimBlanks(RzMemo1->toPlainText()));
        if (accountState().balance < needed) {
            MMessageBox(2, 0, kBalanceTooLow);
            selectSms(kSmsNo);
        } else if (MMessageBox(1, 1, kScheduleQuestion) != kYes) {
            selectSms(kSmsNo);
        }
    } else if (choice == kSmsNo && SmsState == kSmsScheduled) {
        if (MMessageBox(1, 1, kCancelQuestion) != kYes)
            selectSms(kSmsPlanned);
    }
}

void TForm2::RzButton1Click()
{
    // Saved already; the answer of its SMS request closes the dialog.
    if (m_smsRequest->inFlight())
        return;
    if (!trimBlanks(RzMemo1->toPlainText()).isEmpty()) {
        // Without a group there is nothing to file the event under ("Готово" is off then),
        // unless it is an event of a deleted group that keeps its own.
        const int group = RzImageComboBox1->currentIndex();
        const bool picked = group >= 0 && std::size_t(group) < Groups.GroupsList.size();
        if (!picked && !(E1 && m_keepsOwnGroup))
            return;
        store();
        if (applySmsChoice())
            return;
    }
    finish();
}

void TForm2::finish()
{
    m_host.showGroups();
    accept();
}

void TForm2::reject()
{
    // The event is saved and its request is out: the dialog closes with the answer.
    if (m_smsRequest->inFlight())
        return;
    QDialog::reject();
}

void TForm2::store()
{
    const bool adding = m_editMode == QStringLiteral("a") || !E1;
    if (adding) {
        E1 = std::make_shared<TReminderEvent>();
        Events.EventsList.push_back(E1);
    }
    // What the user did not touch stays as the event had it (a date without a year, too).
    if (adding || RzDateTimeEdit1->changedByUser())
        E1->EventDate = RzDateTimeEdit1->eventDate();
    E1->EventDateNum = E1->DateConv();
    // The entry's position names the group: two groups may share a name. No entry: the event
    // of a deleted group keeps its group.
    const int group = RzImageComboBox1->currentIndex();
    if (group >= 0 && std::size_t(group) < Groups.GroupsList.size())
        E1->EventGroup = Groups.GroupsList[std::size_t(group)]->GroupId;
    E1->EventPeriod = periodOf(RzComboBox1);
    E1->EventDescription = trimBlanks(RzMemo1->toPlainText());
    E1->Email = trimBlanks(RzEdit2->text());
    E1->Phone = trimBlanks(RzEdit1->text());
}

bool TForm2::applySmsChoice()
{
    const int choice = RzImageComboBox2->currentIndex();
    if (choice == kSmsPlanned && SmsState == kSmsNone)
        SmsState = kSmsSchedule;
    else if (choice == kSmsNo && SmsState == kSmsScheduled)
        SmsState = kSmsCancel;

    if (SmsState != kSmsSchedule && SmsState != kSmsCancel)
        return false;
    const ScheduleMode mode = SmsState == kSmsSchedule ? ScheduleMode::Schedule : ScheduleMode::Cancel;
    const ScheduleBatch batch = eventDialogBatch(mode, E1, accountState().balance);
    if (batch.empty()) {
        // The text grew after the choice was made and the balance no longer covers it.
        MMessageBox(2, 0, kBalanceTooLow);
        return false;
    }
    // On a worker: a slow service leaves the dialog responsive. A failed request leaves the
    // event's SMS fields as they were; an event the list no longer holds gets nothing.
    return m_smsRequest->start(mode, batch, accountState().confirmedPhone, [this, mode](const QString& answer) {
        if (std::find(Events.EventsList.begin(), Events.EventsList.end(), E1) != Events.EventsList.end())
            applySingleEventAnswer(mode, *E1, answer);
        finish();
    });
}
