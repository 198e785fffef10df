#pragma once

#include "model/events.h"
#include "service/background_request.h"
#include "service/service_request.h"

#include <vector>

namespace datelark {

// SMS reminders: the service sends "Reminder: " + description to the confirmed phone at 10:00
// local time on the event's day.
enum class ScheduleMode { Schedule, Cancel };

struct ScheduleEntry {
    TReminderEventPtr event;
    int smsCount = 0;  // SMS count of the event's reminder text
};
using ScheduleBatch = std::vector<ScheduleEntry>;

inline const QString kReminderPrefix = QStringLiteral("Reminder: ");

// "~" and "|" separate the fields and records of the scheduling request and of the status answer,
// so a description carries neither: both become this broken bar, which Windows-1251 holds (the
// events file writes a "|" inside a text the same way).
inline constexpr char16_t kSeparatorSubstitute = u'\u00A6';

// The description as the service receives it and reports it back: "~" and "|" replaced by the
// substitute, and every character the Windows-1251 wire cannot carry as such (characters outside
// the code page, control characters) written as its decimal character reference, "&#128512;";
// an "&" that begins "&#" is itself written "&#38;", so different descriptions never meet. The
// status answer brings this text back unchanged, and status records are matched against it.
QString sendableDescription(const QString& description);

// "Reminder: " + the sendable description.
QString reminderText(const TReminderEvent& event);
int reminderSmsCount(const TReminderEvent& event);
ScheduleEntry scheduleEntry(const TReminderEventPtr& event);
int batchTotal(const ScheduleBatch& batch);

// send time ~ reminder text ~ SMS count ~ SID, each record closed by "|".
QString scheduleRecords(const ScheduleBatch& batch);
QString scheduleScript(ScheduleMode mode);
ServiceRequest scheduleRequest(const QString& hid, ScheduleMode mode, const ScheduleBatch& batch,
                               const QString& confirmedPhone);

// Queued: the Control Center takes exactly "В очереди"; the reminder window, tray notifier and
// gadget take every status of index 0.
bool isQueuedInControlCenter(const TReminderEvent& event);
bool isQueuedInReminderPrograms(const TReminderEvent& event);

// What a click on an event's SMS picture does: cancel a queued reminder, schedule otherwise.
ScheduleMode singleEventMode(const TReminderEvent& event);
// The question the reminder window and the tray notifier ask first.
QString singleEventQuestion(ScheduleMode mode);

// A single-event caller's answer: schedule makes it the SID and queues the event; cancel clears
// SID and status. An empty answer changes nothing.
void applySingleEventAnswer(ScheduleMode mode, TReminderEvent& event, const QString& answer);
// A several-event caller's answer: schedule gives the i-th "|" part to the i-th entry (extra parts
// ignored, entries without a part keep their SID); cancel clears every SID. Statuses wait for the
// next refresh. An empty answer changes nothing.
void applyBatchAnswer(ScheduleMode mode, const ScheduleBatch& batch, const QString& answer);
// The SMS page's statuses from the same answer, so that what was just booked cannot be booked
// again before the next refresh: the entries that got a SID are queued; a cancel clears the
// statuses of all entries. An empty answer changes nothing.
void applyBatchStatuses(ScheduleMode mode, const ScheduleBatch& batch, const QString& answer);

// Takes candidates in order while their counts fit the balance. The first one that does not fit
// ends the walk: it stays out, yet its count stays in the total, which the question shows.
struct BalanceWalk {
    ScheduleBatch batch;
    qint64 total = 0;
    bool notEnough = false;
};
BalanceWalk walkBalance(const std::vector<TReminderEventPtr>& candidates, qint64 balance);

// The group dialog's candidates: the group's events of the list that are not queued, in order.
std::vector<TReminderEventPtr> groupCandidates(const TEvents& events, const QString& groupId);
// The SMS page's candidates among its checked items: not queued to schedule, queued to cancel.
std::vector<TReminderEventPtr> smsPageCandidates(ScheduleMode mode, const std::vector<TReminderEventPtr>& checked);

// The event dialog's batch of the edited event; empty when a schedule would exceed the balance.
ScheduleBatch eventDialogBatch(ScheduleMode mode, const TReminderEventPtr& event, qint64 balance);

// The SMS page's question before sending, in message markup.
QString smsPageQuestion(ScheduleMode mode, const BalanceWalk& walk);

// The SMS page's two buttons after a check mark changed.
struct SmsPageButtons {
    bool schedule = true;
    bool cancel = true;
};
void updateSmsPageButtons(SmsPageButtons& buttons, int checkedCount, const QString& confirmedPhone,
                          bool changedItemQueued);

// A schedule request for a worker, prepared on the user-interface thread: 1 with the answer when
// one came back, -2 when the batch was empty or nothing came back. The SMS page's bulk scheduling
// runs it, and so does every ScheduleRequest; the form applies the answer once its poll sees it.
BackgroundRequest<QString>::Work bulkScheduleWork(ScheduleMode mode, const ScheduleBatch& batch,
                                                  const QString& confirmedPhone);

}  // namespace datelark

// Sends the batch to the confirmed phone and returns the raw answer; empty when the batch is empty,
// nothing came back or anything failed. Blocking: windows never call it on their own thread, they
// send through ScheduleRequest.
QString SendScheduleBatch(datelark::ScheduleMode mode, const datelark::ScheduleBatch& batch,
                          const QString& confirmedPhone);
// The same to the confirmed phone of the program's account state (user-interface thread).
QString SendScheduleBatch(datelark::ScheduleMode mode, const datelark::ScheduleBatch& batch);
