// Reminders of events that are being deleted: a queued reminder is booked and paid on the
// service, and nothing would cancel it once its event (and with it its SID) is gone.

#include "control_center/control_center_form.h"

#include "control_center/progress_panel.h"
#include "dialogs/message_box.h"
#include "model/events.h"
#include "service/account_state.h"
#include "service/background_request.h"
#include "service/poll_timer.h"
#include "service/sms_scheduling.h"
#include "sms/sms_page.h"

#include <QEventLoop>
#include <QTimer>

using namespace datelark;

namespace {

// "У 1 события", "У 2 событий", "У 21 события" ...
QString eventsGenitive(std::size_t count)
{
    return count % 10 == 1 && count % 100 != 11 ? QStringLiteral("события") : QStringLiteral("событий");
}

QString cancelQuestion(std::size_t count)
{
    if (count == 1)
        return QStringLiteral("0=У события есть запланированное СМС напоминание. Отменить его?");
    return QStringLiteral("0=У ") + QString::number(count) + u' ' + eventsGenitive(count) +
           QStringLiteral(" есть запланированные СМС напоминания. Отменить их?");
}

const QString kCancelFailed = QStringLiteral(
    "255=Не удалось отменить запланированные СМС напоминания: сервис не ответил.\n"
    "0=События с этими напоминаниями не удалены, попробуйте удалить их позже.");

}  // namespace

bool TForm1::smsRequestOutFor(const TReminderEvent* event) const
{
    return SmsTab && SmsTab->requestOutFor(event);
}

QString TForm1::sendCancelWaiting(const ScheduleBatch& batch)
{
    // The request runs on a worker while this loop keeps the window's timers going, as a modal
    // dialog would; the progress panel keeps the user's hands off the lists meanwhile.
    ProgressPanel* panel = CreateProgressPanel(this, QStringLiteral("Отмена СМС напоминаний ..."));
    BackgroundRequest<QString> request{0, -2};
    request.start(bulkScheduleWork(ScheduleMode::Cancel, batch, accountState().confirmedPhone));
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kControlCenterPollInterval);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!request.inFlight())
            loop.quit();
    });
    poll.start();
    loop.exec();
    FreeProgressPanel(panel);
    if (request.code() != 1)
        return {};
    return request.takeResult().value_or(QString());
}

std::unordered_set<const TReminderEvent*> TForm1::CancelRemindersOfDeleted(const std::vector<TReminderEventPtr>& deleting)
{
    ScheduleBatch queued;
    for (const TReminderEventPtr& event : deleting) {
        if (isQueuedInControlCenter(*event))
            queued.push_back(scheduleEntry(event));
    }
    if (queued.empty() || MMessageBox(1, 1, cancelQuestion(queued.size())) != 0)
        return {};
    const QString answer = sendCancelWaiting(queued);
    if (!answer.isEmpty()) {
        applyBatchAnswer(ScheduleMode::Cancel, queued, answer);
        applyBatchStatuses(ScheduleMode::Cancel, queued, answer);
        if (!accountQueryRunning())
            StartAccountQuery(false);
        return {};
    }
    MMessageBox(2, 0, kCancelFailed);
    std::unordered_set<const TReminderEvent*> kept;
    for (const ScheduleEntry& entry : queued)
        kept.insert(entry.event.get());
    return kept;
}
