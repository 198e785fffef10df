// The SMS page's requests: the code SMS and its check, the balance, the top-up dialog and the
// scheduling of the checked events.

#include "sms/sms_page.h"

#include "control_center/event_rows.h"
#include "control_center/progress_panel.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "dialogs/balance_display.h"
#include "dialogs/get_invoice_form.h"
#include "dialogs/message_box.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "model/events.h"
#include "service/account_state.h"
#include "service/send_sms.h"
#include "service/workers.h"
#include "sms/sms_page_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

using namespace datelark;
using namespace datelark::look;

namespace {

// The processing display counts through the batch with a short pause per event; a large batch
// shares about a second and a half between its events instead of keeping the user waiting.
constexpr int kPausePerEventUs = 3000;
constexpr int kLongestDisplayUs = 1500000;

const QString kRequestStillOut = QStringLiteral(
    "0=Сервис ещё не ответил на предыдущий запрос.\n"
    "0=Дождитесь его ответа: до тех пор события не отправляются повторно.");
const QString kStillWaiting = QStringLiteral(
    "0=Сервис отвечает дольше обычного. Ответ ещё ожидается и будет учтён, как только придёт.\n"
    "0=До тех пор эти события не отправляются повторно.");
const QString kBalanceTooSmall = QStringLiteral(
    "255=Вашего баланса не хватает ни на одно СМС напоминание.\n"
    "0=Пополнить баланс?");
const QString kNothingToSchedule = QStringLiteral("0=У отмеченных событий СМС напоминания уже запланированы");
const QString kNothingToCancel = QStringLiteral("0=У отмеченных событий нет запланированных СМС напоминаний");

}  // namespace

void TSmsPage::GetCodeButtonClick()
{
    m_phoneToConfirm = PhoneEdit->text();
    m_codeSms.start(sendSmsWork(confirmationSms(m_phoneToConfirm, accountState().confirmationCode)));
    m_codePoll->start();
}

void TSmsPage::Timer4Timer()
{
    const int code = m_codeSms.code();
    const PollTimer::Tick tick = m_codePoll->tick(code);
    if (tick == PollTimer::Tick::Finished && code == 1) {
        MMessageBox(0, 0, QStringLiteral("0=Вам отправлено СМС с кодом подтверждения номера телефона"));
        // The account is asked again, so that the code to compare with is the service's latest.
        if (!m_host.accountQueryRunning())
            m_host.startAccountQuery(true);
    } else if (tick == PollTimer::Tick::Finished || tick == PollTimer::Tick::LimitReached) {
        MMessageBox(2, 0, QStringLiteral("0=Извините, произошла ошибка при отправке СМС с кодом подтверждения номера телефона"));
    }
}

void TSmsPage::CheckCodeButtonClick()
{
    const QString typed = CodeEdit->text().trimmed();
    const QString expected = accountState().confirmationCode;
    // Without a code from the service there is nothing to compare with: an empty input must not
    // pass as the empty code.
    if (typed.isEmpty() || expected.isEmpty() || typed != expected) {
        MMessageBox(1, 0, QStringLiteral("0=Неверный код подтверждения"));
        RzListView3->setEnabled(false);
        return;
    }
    const QString phone = PhoneEdit->text().trimmed();
    accountState().confirmedPhone = phone;
    startUpdatePhone(phone);
    MMessageBox(0, 0, QStringLiteral("0=Номер телефона подтвержден"));
    setAccountHeight(kOneRowHeight);
    showConfirmed(true);
    RzListView3->show();
    RzListView3->setEnabled(true);
    GetCodeButton->hide();
}

void TSmsPage::RefreshBalanceImageClick()
{
    if (m_host.accountQueryRunning())
        return;
    m_frames.reset();
    m_host.startAccountQuery(false);
}

void TSmsPage::Timer8Tick()
{
    RefreshBalanceImage->setPicture(refreshFrame(m_frames.next()));
}

void TSmsPage::AccountAnswered(bool ok)
{
    if (ok) {
        const qint64 balance = accountState().balance;
        BalancePanel->setText(balanceText(balance));
        BalancePanel->setTextColor(balanceColor(balance));
    } else {
        BalancePanel->setText(kNoBalanceText);
        BalancePanel->setTextColor(noBalanceColor());
    }
    BalancePanel->setAccessibleName(QStringLiteral("Ваш баланс: ") + BalancePanel->text());
    m_frames.reset();
    RefreshBalanceImage->setPicture(refreshFrame(0));
}

void TSmsPage::TopUpImageClick()
{
    TGetInvoiceForm dialog(window());
    dialog.configureForControlCenter(m_host.productName(), m_host.version());
    dialog.Price = accountState().price;
    dialog.exec();
}

void TSmsPage::TopUpImageMouseMove()
{
    TopUpImage->setPicture(topUpPicture(true));
}

void TSmsPage::TopUpImageMouseLeave()
{
    TopUpImage->setPicture(topUpPicture(false));
}

void TSmsPage::RzListView3Change(int position)
{
    if (position < 0 || position >= m_model->rowCount())
        return;
    const TReminderEvent* event = m_model->row(position).Event;
    updateSmsPageButtons(m_buttons, m_checkedCount, accountState().confirmedPhone,
                         event && isQueuedInControlCenter(*event));
    ScheduleButton->setEnabled(m_buttons.schedule);
    CancelButton->setEnabled(m_buttons.cancel);
}

std::vector<TReminderEventPtr> TSmsPage::checkedEvents() const
{
    std::unordered_map<const TReminderEvent*, TReminderEventPtr> owners;
    owners.reserve(Events.EventsList.size());
    for (const TReminderEventPtr& event : Events.EventsList)
        owners.emplace(event.get(), event);
    std::vector<TReminderEventPtr> checked;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (!m_model->isChecked(i))
            continue;
        const auto found = owners.find(m_model->row(i).Event);
        if (found != owners.end())
            checked.push_back(found->second);
    }
    return checked;
}

void TSmsPage::ScheduleButtonClick()
{
    startScheduling(ScheduleMode::Schedule);
}

void TSmsPage::CancelButtonClick()
{
    startScheduling(ScheduleMode::Cancel);
}

bool TSmsPage::requestOutFor(const TReminderEvent* event) const
{
    if (!m_requestOut)
        return false;
    return std::any_of(m_walk.batch.begin(), m_walk.batch.end(),
                       [event](const ScheduleEntry& entry) { return entry.event.get() == event; });
}

void TSmsPage::startScheduling(ScheduleMode mode)
{
    // One request at a time: a second one would drop the first one's answer, and the events it
    // covers would go out again without their new SIDs, booked and paid twice.
    if (m_requestOut) {
        MMessageBox(1, 0, kRequestStillOut);
        return;
    }
    const std::vector<TReminderEventPtr> checked = checkedEvents();
    if (checked.empty())
        return;
    // The batch is taken before the question: the list may be rebuilt while it is open, the
    // events themselves stay alive in the batch. A cancel costs nothing, so the balance does not
    // hold it back.
    const std::vector<TReminderEventPtr> candidates = smsPageCandidates(mode, checked);
    const BalanceWalk walk = walkBalance(candidates, mode == ScheduleMode::Cancel ? INT_MAX : accountState().balance);
    if (walk.batch.empty()) {
        if (mode == ScheduleMode::Schedule && walk.notEnough) {
            if (MMessageBox(1, 1, kBalanceTooSmall) == 0)
                TopUpImageClick();
        } else {
            MMessageBox(0, 0, mode == ScheduleMode::Schedule ? kNothingToSchedule : kNothingToCancel);
        }
        return;
    }
    if (MMessageBox(1, 1, smsPageQuestion(mode, walk)) != 0)
        return;
    // A request may have gone out from inside the question's loop (a second click on the page).
    if (m_requestOut)
        return;
    m_mode = mode;
    m_walk = walk;
    m_requestOut = true;
    m_waitingLate = false;
    m_latePoll->stop();
    m_host.FreeProgressPanel(m_progress);
    m_progress = m_host.CreateProgressPanel(window(), QStringLiteral("Обработка оповещений ..."));
    m_bulk.start(bulkScheduleWork(mode, m_walk.batch, accountState().confirmedPhone));
    m_bulkPoll->start();
}

void TSmsPage::Timer2Timer()
{
    const int code = m_bulk.code();
    PollTimer& poll = m_waitingLate ? *m_latePoll : *m_bulkPoll;
    const PollTimer::Tick tick = poll.tick(code);
    if (tick == PollTimer::Tick::Waiting || tick == PollTimer::Tick::Idle)
        return;
    if (tick == PollTimer::Tick::LimitReached) {
        // The service is slow, not failed: the request may well be booked. Its answer is still
        // applied when it comes, and the page goes on watching for it.
        m_waitingLate = true;
        m_latePoll->start();
        m_host.FreeProgressPanel(m_progress);
        MMessageBox(1, 0, kStillWaiting);
        return;
    }
    finishScheduling(code);
}

void TSmsPage::finishScheduling(int code)
{
    m_waitingLate = false;
    m_requestOut = false;
    if (code != 1) {
        m_host.FreeProgressPanel(m_progress);
        MMessageBox(2, 0, QStringLiteral("0=Извините, произошла ошибка при обработке событий"));
        return;
    }
    if (const std::optional<QString> answer = m_bulk.takeResult()) {
        applyBatchAnswer(m_mode, m_walk.batch, *answer);
        applyBatchStatuses(m_mode, m_walk.batch, *answer);
    }

    if (ProgressPanel* panel = m_progress) {
        const int count = int(m_walk.batch.size());
        panel->setText(QStringLiteral("Обработка событий ..."));
        panel->textLabel()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        panel->textLabel()->setContentsMargins(0, 6, 0, 0);
        QProgressBar* bar = panel->progressBar();
        bar->setRange(0, std::max(count, 1));
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Highlight, toQColor(kGreen));
        palette.setColor(QPalette::Base, toQColor(kMoneyGreen));
        bar->setPalette(palette);
        bar->show();
        const int pauseUs = count > 0 ? std::min(kPausePerEventUs, kLongestDisplayUs / count) : 0;
        for (int i = 0; i < count && m_progress; ++i) {
            bar->setValue(i);
            panel->setText(QStringLiteral("Обработка событий: ") + QString::number(i));
            QThread::usleep(pauseUs);
            QApplication::processEvents();
        }
    }
    m_host.FreeProgressPanel(m_progress);
    uncheckSent();
    MMessageBox(0, 0, QStringLiteral("0=События обработаны"));
    if (!m_host.accountQueryRunning())
        m_host.startAccountQuery(true);
}

void TSmsPage::uncheckSent()
{
    std::unordered_set<const TReminderEvent*> sent;
    sent.reserve(m_walk.batch.size());
    for (const ScheduleEntry& entry : m_walk.batch)
        sent.insert(entry.event.get());
    for (int i = 0; i < m_model->rowCount(); ++i) {
        TReminderEvent* event = m_model->row(i).Event;
        if (!event || sent.count(event) == 0)
            continue;
        // The new status shows at once; the other rows keep their marks.
        m_model->setRow(i, smsListRow(*event));
        m_model->setChecked(i, false);
    }
    refreshButtons();
}

void TSmsPage::refreshButtons()
{
    m_checkedCount = m_model->checkedCount();
    bool anyQueued = false;
    bool anyOther = false;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (!m_model->isChecked(i) || !m_model->row(i).Event)
            continue;
        (isQueuedInControlCenter(*m_model->row(i).Event) ? anyQueued : anyOther) = true;
    }
    m_buttons = {false, false};
    if (anyOther)
        updateSmsPageButtons(m_buttons, m_checkedCount, accountState().confirmedPhone, false);
    if (anyQueued)
        updateSmsPageButtons(m_buttons, m_checkedCount, accountState().confirmedPhone, true);
    ScheduleButton->setEnabled(m_buttons.schedule);
    CancelButton->setEnabled(m_buttons.cancel);
}
