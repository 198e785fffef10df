/*
 * Builds the requests that schedule or cancel reminder SMS on the service for a batch of events,
 * and applies the service's answers back to those events. Each event's description is made
 * sendable, prefixed into the reminder text and measured in SMS parts; a batch joins one record
 * per event and the total part count. Candidates are picked from a group or from a checked list
 * and walked against the balance. Answers set or clear each event's SID and Status in batch order.
 */
#include "service/sms_scheduling.h"

#include "model/status_words.h"
#include "platform/windows1251.h"
#include "service/account_state.h"
#include "service/answer_split.h"
#include "service/client_identity.h"
#include "service/service_address.h"
#include "service/service_paths.h"
#include "service/sms_length.h"

namespace datelark {

namespace {

// A character travels unchanged only if it is not a C0 or C1 control or DEL, lies in the basic
// plane, and has a Windows-1251 byte.
bool travelsAsItIs(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return false;
    return c < 0x10000 && windows1251Byte(char16_t(c)) >= 0;
}

}  // namespace

// '~' and '|' separate records and fields, so they become kSeparatorSubstitute. An '&' followed by
// '#' would read as a character reference, so it becomes "&#38;". Any other character without a
// Windows-1251 byte becomes a decimal reference: U+1F600 becomes "&#128512;".
QString sendableDescription(const QString& description)
{
    // Nearly every description goes out as it is: then it is shared, not copied character by
    // character (status answers are matched against this form of every covered event).
    const auto asItIs = [&description] {
        for (qsizetype i = 0; i < description.size(); ++i) {
            const char16_t c = description[i].unicode();
            if (c == u'~' || c == u'|' || (c == u'&' && i + 1 < description.size() && description[i + 1] == u'#')
                || !travelsAsItIs(c))
                return false;
        }
        return true;
    };
    if (asItIs())
        return description;
    QString out;
    out.reserve(description.size());
    for (qsizetype i = 0; i < description.size(); ++i) {
        const QChar c = description[i];
        char32_t code = c.unicode();
        // A surrogate pair is joined first so the reference names the whole code point rather than
        // its two halves.
        if (c.isHighSurrogate() && i + 1 < description.size() && description[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, description[i + 1]);
            ++i;
        }
        if (code == u'~' || code == u'|')
            out += QChar(kSeparatorSubstitute);
        else if (code == u'&' && i + 1 < description.size() && description[i + 1] == u'#')
            out += QStringLiteral("&#38;");
        else if (travelsAsItIs(code))
            out += c;
        else
            out += QStringLiteral("&#") + QString::number(quint32(code)) + u';';
    }
    return out;
}

QString reminderText(const TReminderEvent& event)
{
    return kReminderPrefix + sendableDescription(event.EventDescription);
}

int reminderSmsCount(const TReminderEvent& event)
{
    int smsCount = 0;
    int segment = 0;
    // Only the part count is used; the segment value is discarded.
    CalculateMesLength(reminderText(event), smsCount, segment);
    return smsCount;
}

ScheduleEntry scheduleEntry(const TReminderEventPtr& event)
{
    return {event, reminderSmsCount(*event)};
}

int batchTotal(const ScheduleBatch& batch)
{
    int total = 0;
    for (const ScheduleEntry& entry : batch)
        total += entry.smsCount;
    return total;
}

// Every record, the last included, ends in '|': two entries give "d1~t1~1~s1|d2~t2~2~s2|".
QString scheduleRecords(const ScheduleBatch& batch)
{
    QString records;
    for (const ScheduleEntry& entry : batch) {
        const TReminderEvent& event = *entry.event;
        records += event.DateConvForSMSSched() + u'~' + reminderText(event) + u'~' + QString::number(entry.smsCount) +
                   u'~' + event.SID + u'|';
    }
    return records;
}

QString scheduleScript(ScheduleMode mode)
{
    return mode == ScheduleMode::Schedule ? kAddScheduledSmsScript : kDeleteScheduledSmsScript;
}

// The part total of the whole batch goes in smscnt, and the mode picks the script that is appended
// to the scheduled-SMS path.
ServiceRequest scheduleRequest(const QString& hid, ScheduleMode mode, const ScheduleBatch& batch,
                               const QString& confirmedPhone)
{
    return {requestLines({{QStringLiteral("hid"), hid},
                          {QStringLiteral("login"), {}},
                          {QStringLiteral("passwd"), {}},
                          {QStringLiteral("sign"), QStringLiteral("MINDALERT")},
                          {QStringLiteral("smscnt"), QString::number(batchTotal(batch))},
                          {QStringLiteral("to"), u'7' + confirmedPhone},
                          {QStringLiteral("txt"), scheduleRecords(batch)}}),
            serviceUrl(HostForm::Bare, kScheduledSmsPrefix + scheduleScript(mode))};
}

bool isQueuedInControlCenter(const TReminderEvent& event)
{
    return event.Status == kStatusQueued;
}

// Differs from isQueuedInControlCenter: this test goes by the status image index, not by comparing
// the status word.
bool isQueuedInReminderPrograms(const TReminderEvent& event)
{
    return statusImageIndex(event.Status) == 0;
}

// A single event toggles: an event that is already queued is offered for cancelling, any other for
// scheduling.
ScheduleMode singleEventMode(const TReminderEvent& event)
{
    return isQueuedInReminderPrograms(event) ? ScheduleMode::Cancel : ScheduleMode::Schedule;
}

QString singleEventQuestion(ScheduleMode mode)
{
    return mode == ScheduleMode::Cancel
               ? QStringLiteral("0=Отменить запланированное оповещение?")
               : QStringLiteral("0=Запланировать отправку СМС с напоминанием о событии в день его наступления (в 10:00)?");
}

void applySingleEventAnswer(ScheduleMode mode, TReminderEvent& event, const QString& answer)
{
    // The SID goes into a line of the events file: a line break of the answer must not.
    const QString sid = TrimAnswer(answer);
    // An empty trimmed answer means the request failed, and the event is left unchanged.
    if (sid.isEmpty())
        return;
    if (mode == ScheduleMode::Schedule) {
        event.SID = sid;
        event.Status = kStatusQueued;
    } else {
        event.SID.clear();
        event.Status.clear();
    }
}

// An empty answer changes nothing. A cancel clears every SID in the batch whatever the answer
// says. For a schedule, the '|'-separated SIDs are given out by position, and extras on either
// side are ignored: with three entries and the answer "a|b", the third keeps its SID.
void applyBatchAnswer(ScheduleMode mode, const ScheduleBatch& batch, const QString& answer)
{
    if (answer.isEmpty())
        return;
    if (mode == ScheduleMode::Cancel) {
        for (const ScheduleEntry& entry : batch)
            entry.event->SID.clear();
        return;
    }
    const QStringList sids = SplitAnswer(answer, u'|');
    const std::size_t given = std::min(batch.size(), std::size_t(sids.size()));
    for (std::size_t i = 0; i < given; ++i)
        batch[i].event->SID = sids[qsizetype(i)];
}

void applyBatchStatuses(ScheduleMode mode, const ScheduleBatch& batch, const QString& answer)
{
    if (answer.isEmpty())
        return;
    if (mode == ScheduleMode::Cancel) {
        for (const ScheduleEntry& entry : batch)
            entry.event->Status.clear();
        return;
    }
    // Only the number of answer pieces matters here; the first that many entries are marked
    // queued.
    const std::size_t given = std::min(batch.size(), std::size_t(SplitAnswer(answer, u'|').size()));
    for (std::size_t i = 0; i < given; ++i)
        batch[i].event->Status = kStatusQueued;
}

// Each event's part count is added to the total before the balance check, so the event that
// overflows stays in total but not in the batch. With a balance of 3 and counts of 2 and 2, the
// total is 4, notEnough is set and the batch holds one entry. Later events are not counted.
BalanceWalk walkBalance(const std::vector<TReminderEventPtr>& candidates, qint64 balance)
{
    BalanceWalk walk;
    for (const TReminderEventPtr& event : candidates) {
        const ScheduleEntry entry = scheduleEntry(event);
        walk.total += entry.smsCount;
        if (balance < walk.total) {
            walk.notEnough = true;
            break;
        }
        walk.batch.push_back(entry);
    }
    return walk;
}

std::vector<TReminderEventPtr> groupCandidates(const TEvents& events, const QString& groupId)
{
    std::vector<TReminderEventPtr> candidates;
    for (const TReminderEventPtr& event : events.EventsList) {
        // Events already queued are left out of a group's candidates.
        if (event->EventGroup == groupId && !isQueuedInControlCenter(*event))
            candidates.push_back(event);
    }
    return candidates;
}

std::vector<TReminderEventPtr> smsPageCandidates(ScheduleMode mode, const std::vector<TReminderEventPtr>& checked)
{
    // Cancelling picks the queued events among those checked; scheduling picks the rest.
    const bool wantQueued = mode == ScheduleMode::Cancel;
    std::vector<TReminderEventPtr> candidates;
    for (const TReminderEventPtr& event : checked) {
        if (isQueuedInControlCenter(*event) == wantQueued)
            candidates.push_back(event);
    }
    return candidates;
}

ScheduleBatch eventDialogBatch(ScheduleMode mode, const TReminderEventPtr& event, qint64 balance)
{
    const ScheduleEntry entry = scheduleEntry(event);
    // Only scheduling needs the balance: a short balance yields an empty batch, while a cancel
    // always gets its entry.
    if (mode == ScheduleMode::Schedule && balance < entry.smsCount)
        return {};
    return {entry};
}

QString smsPageQuestion(ScheduleMode mode, const BalanceWalk& walk)
{
    if (mode == ScheduleMode::Cancel)
        return QStringLiteral("0=Отменить отправку СМС напоминаний?");
    QStringList lines;
    // The warning line is added only when the walk ran out of balance; the shown count is
    // walk.total, which includes the event that overflowed.
    if (walk.notEnough)
        lines << QStringLiteral("0=Ваш баланс недостаточен для отправки СМС напоминаний в полном объеме, но она может "
                                "быть выполнена частично.");
    lines << QStringLiteral("0=Запланировать отправку СМС напоминаний в день наступления события в 10:00?")
          << QStringLiteral("255=Количество СМС: ") + QString::number(walk.total);
    return lines.join(u'\n');
}

void updateSmsPageButtons(SmsPageButtons& buttons, int checkedCount, const QString& confirmedPhone,
                          bool changedItemQueued)
{
    // Both buttons go off when nothing is checked or no phone is set up. Otherwise only one button
    // is turned on, by the state of the item just changed, and the other keeps its value.
    if (checkedCount <= 0 || !isPhoneSetUp(confirmedPhone)) {
        buttons = {false, false};
        return;
    }
    if (changedItemQueued)
        buttons.cancel = true;
    else
        buttons.schedule = true;
}

BackgroundRequest<QString>::Work bulkScheduleWork(ScheduleMode mode, const ScheduleBatch& batch,
                                                  const QString& confirmedPhone)
{
    if (batch.empty())
        return [] { return Outcome<QString>{-2, {}}; };
    // The records are read from the events here, on the user-interface thread; the worker only
    // sends them.
    const ServiceRequest request = scheduleRequest(GetHid(), mode, batch, confirmedPhone);
    return [request] {
        QString answer = sendRequest(request);
        // An empty answer means the send failed and gives -2.
        const int code = answer.isEmpty() ? -2 : 1;
        return Outcome<QString>{code, std::move(answer)};
    };
}

}  // namespace datelark

QString SendScheduleBatch(datelark::ScheduleMode mode, const datelark::ScheduleBatch& batch,
                          const QString& confirmedPhone)
{
    using namespace datelark;
    // An empty batch returns an empty answer without contacting the service.
    if (batch.empty())
        return {};
    try {
        return sendRequest(scheduleRequest(GetHid(), mode, batch, confirmedPhone));
    } catch (...) {
        return {};
    }
}

QString SendScheduleBatch(datelark::ScheduleMode mode, const datelark::ScheduleBatch& batch)
{
    // Uses the confirmed phone from the shared account state.
    return SendScheduleBatch(mode, batch, datelark::accountState().confirmedPhone);
}
