// Batches, balance walks, questions and how scheduling answers change the events.

#include "model/status_words.h"
#include "service/sms_scheduling.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

// "Reminder: " + 61 Cyrillic letters: 71 characters, two SMS.
const QString kTwoSmsDescription = QString(61, QChar(u'д'));

// All events share one date, 15.03.1980, and default to group "1" with an empty status and SID.
// Tests vary only the text, status, SID and group.
TReminderEventPtr makeEvent(const QString& description, const QString& status = {}, const QString& sid = {},
                            const QString& group = QStringLiteral("1"))
{
    auto event = std::make_shared<TReminderEvent>();
    event->EventDate = QStringLiteral("15.03.1980");
    event->EventDescription = description;
    event->EventGroup = group;
    event->Status = status;
    event->SID = sid;
    return event;
}

// Entries come from scheduleEntry, so each smsCount is computed exactly as the code under test
// computes it.
ScheduleBatch batchOf(std::initializer_list<TReminderEventPtr> events)
{
    ScheduleBatch batch;
    for (const auto& event : events)
        batch.push_back(scheduleEntry(event));
    return batch;
}

class SmsSchedulingTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetModel(); }
};

TEST(SendableDescription, SeparatorsAndWhatWindows1251CannotCarry)
{
    // Cyrillic letters, Ё, № and «» pass unchanged. '~' and '|' separate schedule records, so they
    // become '¦'. Other characters, including tab and a lone surrogate, become &#decimal; (🎉
    // becomes &#127881;). An '&' starting "&#" becomes &#38;, so a typed entity is never read back
    // as the character. A lone '&' stays as it is.
    struct Case {
        QString description;
        QString sent;
    } const cases[] = {
        {QStringLiteral("День рождения Ёлкина, №5 «дома»"), QStringLiteral("День рождения Ёлкина, №5 «дома»")},
        {QStringLiteral("a~b|c"), QStringLiteral("a¦b¦c")},
        {QStringLiteral("Праздник 🎉"), QStringLiteral("Праздник &#127881;")},
        {QStringLiteral("中秋"), QStringLiteral("&#20013;&#31179;")},
        {QStringLiteral("a\tb"), QStringLiteral("a&#9;b")},
        {QStringLiteral("&#128512;"), QStringLiteral("&#38;#128512;")},  // never the same as the emoji
        {QStringLiteral("R&D & co"), QStringLiteral("R&D & co")},
        {QString(QChar(0xD83D)) + u'x', QStringLiteral("&#55357;x")},  // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(sendableDescription(c.description), c.sent) << c.description.toStdString();
}

TEST_F(SmsSchedulingTest, EntryCountsTheReminderText)
{
    EXPECT_EQ(reminderText(*makeEvent(QStringLiteral("Day"))), QStringLiteral("Reminder: Day"));
    // "Reminder: Day" is 13 characters, which is one SMS; the 71-character text needs two. The
    // batch total adds the entries: 2+1=3.
    EXPECT_EQ(scheduleEntry(makeEvent(QStringLiteral("Day"))).smsCount, 1);
    EXPECT_EQ(scheduleEntry(makeEvent(kTwoSmsDescription)).smsCount, 2);
    EXPECT_EQ(batchTotal(batchOf({makeEvent(kTwoSmsDescription), makeEvent(QStringLiteral("x"))})), 3);
}

TEST_F(SmsSchedulingTest, SeveralEventsTakeTheirSidsInRecordOrder)
{
    struct Row {
        const char* name;
        QString answer;
        QStringList sids;
    };
    // The answer is split on '|', and the i-th part goes to the i-th entry. Extra parts are
    // ignored, entries without a part keep their SID, a trailing CRLF is stripped, and an empty
    // answer changes nothing.
    const std::vector<Row> table = {
        {"one part each", QStringLiteral("901|902"), {QStringLiteral("901"), QStringLiteral("902")}},
        {"a part beyond the last entry is ignored", QStringLiteral("901|902|903"),
         {QStringLiteral("901"), QStringLiteral("902")}},
        {"an entry without a part keeps its SID", QStringLiteral("901"), {QStringLiteral("901"), QStringLiteral("old2")}},
        {"line end of the answer", QStringLiteral("901|902\r\n"), {QStringLiteral("901"), QStringLiteral("902")}},
        {"no answer changes nothing", QString(), {QStringLiteral("old1"), QStringLiteral("old2")}},
    };
    for (const Row& row : table) {
        const auto a = makeEvent(QStringLiteral("A"), QString(), QStringLiteral("old1"));
        const auto b = makeEvent(QStringLiteral("B"), kStatusSent, QStringLiteral("old2"));
        applyBatchAnswer(ScheduleMode::Schedule, batchOf({a, b}), row.answer);
        EXPECT_EQ(a->SID, row.sids[0]) << row.name;
        EXPECT_EQ(b->SID, row.sids[1]) << row.name;
        // Statuses wait for the next refresh.
        EXPECT_TRUE(a->Status.isEmpty()) << row.name;
        EXPECT_EQ(b->Status, kStatusSent) << row.name;
    }
}

TEST_F(SmsSchedulingTest, CancellingSeveralEventsClearsTheirSidsOnly)
{
    const auto a = makeEvent(QStringLiteral("A"), kStatusQueued, QStringLiteral("1"));
    const auto b = makeEvent(QStringLiteral("B"), kStatusQueued, QStringLiteral("2"));
    // An empty cancel answer leaves the SIDs alone. Any non-empty answer, here "OK", clears every
    // SID in the batch but leaves the statuses as they are.
    applyBatchAnswer(ScheduleMode::Cancel, batchOf({a, b}), QString());
    EXPECT_EQ(a->SID, QStringLiteral("1"));
    applyBatchAnswer(ScheduleMode::Cancel, batchOf({a, b}), QStringLiteral("OK"));
    EXPECT_TRUE(a->SID.isEmpty());
    EXPECT_TRUE(b->SID.isEmpty());
    EXPECT_EQ(a->Status, kStatusQueued);
}

TEST_F(SmsSchedulingTest, ASingleEventTakesTheWholeAnswer)
{
    const auto event = makeEvent(QStringLiteral("A"), kStatusSent, QStringLiteral("1"));
    // For a single event, an empty answer changes nothing. A non-empty answer is stored whole,
    // even with its '|', and sets the status to queued.
    applySingleEventAnswer(ScheduleMode::Schedule, *event, QString());
    EXPECT_EQ(event->SID, QStringLiteral("1"));
    EXPECT_EQ(event->Status, kStatusSent);

    applySingleEventAnswer(ScheduleMode::Schedule, *event, QStringLiteral("901|902"));
    EXPECT_EQ(event->SID, QStringLiteral("901|902"));
    EXPECT_EQ(event->Status, kStatusQueued);

    // The SID is written into a line of the events file: no line break may come with it.
    applySingleEventAnswer(ScheduleMode::Schedule, *event, QStringLiteral("903\r\n"));
    EXPECT_EQ(event->SID, QStringLiteral("903"));

    // Cancelling a single event clears both the SID and the status, unlike the batch cancel.
    applySingleEventAnswer(ScheduleMode::Cancel, *event, QStringLiteral("OK"));
    EXPECT_TRUE(event->SID.isEmpty());
    EXPECT_TRUE(event->Status.isEmpty());
}

TEST_F(SmsSchedulingTest, BalanceWalkStopsAtTheFirstEventThatDoesNotFit)
{
    const auto a = makeEvent(kTwoSmsDescription);
    const auto b = makeEvent(kTwoSmsDescription);
    const auto c = makeEvent(kTwoSmsDescription);

    // With a balance of 5 and two SMS each, a fits (running sum 2) and b fits (4), but c would
    // make 6. The walk stops there: the batch holds a and b, while total counts through c (6) and
    // notEnough is set.
    const BalanceWalk shortWalk = walkBalance({a, b, c}, 5);
    ASSERT_EQ(shortWalk.batch.size(), 2u);
    EXPECT_EQ(shortWalk.batch[0].event, a);
    EXPECT_EQ(shortWalk.batch[1].event, b);
    EXPECT_EQ(batchTotal(shortWalk.batch), 4);
    EXPECT_EQ(shortWalk.total, 6);
    EXPECT_TRUE(shortWalk.notEnough);
    // Question lines are code=text, separated by LF. When the balance falls short, a warning line
    // comes first. The 255 line shows the walk total (6), not the 4 SMS actually scheduled.
    EXPECT_EQ(smsPageQuestion(ScheduleMode::Schedule, shortWalk),
              QStringLiteral("0=Ваш баланс недостаточен для отправки СМС напоминаний в полном объеме, но она может быть "
                             "выполнена частично.\n0=Запланировать отправку СМС напоминаний в день наступления события в "
                             "10:00?\n255=Количество СМС: 6"));

    // A balance that exactly covers the batch sets no flag and drops the warning line.
    const BalanceWalk exact = walkBalance({a, b}, 4);
    EXPECT_EQ(exact.batch.size(), 2u);
    EXPECT_EQ(exact.total, 4);
    EXPECT_FALSE(exact.notEnough);
    EXPECT_EQ(smsPageQuestion(ScheduleMode::Schedule, exact),
              QStringLiteral("0=Запланировать отправку СМС напоминаний в день наступления события в 10:00?\n"
                             "255=Количество СМС: 4"));

    // A later event that would fit is not taken either.
    const auto small = makeEvent(QStringLiteral("x"));
    // With a balance of 3, a fits (2) and b would make 4. The walk stops, so the one-SMS event
    // after b is never tried, and the total counts a and b only.
    const BalanceWalk stopped = walkBalance({a, b, small}, 3);
    EXPECT_EQ(stopped.batch.size(), 1u);
    EXPECT_EQ(stopped.total, 4);
}

TEST_F(SmsSchedulingTest, ZeroBalanceCancelWalkIsEmptyAndItsWorkFailsWithoutSending)
{
    const auto a = makeEvent(QStringLiteral("A"), kStatusQueued, QStringLiteral("1"));
    const auto b = makeEvent(QStringLiteral("B"), kStatusQueued, QStringLiteral("2"));
    // Only queued events are cancel candidates. Even a cancel walk with balance 0 yields an empty
    // batch with notEnough set, and its question carries no count line.
    const BalanceWalk walk = walkBalance(smsPageCandidates(ScheduleMode::Cancel, {a, b}), 0);
    EXPECT_TRUE(walk.batch.empty());
    EXPECT_TRUE(walk.notEnough);
    EXPECT_EQ(smsPageQuestion(ScheduleMode::Cancel, walk), QStringLiteral("0=Отменить отправку СМС напоминаний?"));
    // With an empty batch, the work fails with -2 and SendScheduleBatch returns an empty answer
    // without sending anything.
    EXPECT_EQ(bulkScheduleWork(ScheduleMode::Cancel, walk.batch, QStringLiteral("9021234567"))().code, -2);
    EXPECT_TRUE(SendScheduleBatch(ScheduleMode::Cancel, walk.batch, QStringLiteral("9021234567")).isEmpty());
}

TEST_F(SmsSchedulingTest, QueuedMeansExactWordInTheControlCenterAndIndexZeroElsewhere)
{
    struct Row {
        QString status;
        bool controlCenter;
        bool reminderPrograms;
    };
    // The Control Center counts only the exact kStatusQueued word as queued. The reminder programs
    // also accept "0". Any other text, even a similar word, is not queued. The single-event mode
    // is cancel exactly when the reminder-program test says queued.
    const std::vector<Row> table = {
        {kStatusQueued, true, true},          {QStringLiteral("0"), false, true}, {QString(), false, false},
        {kStatusSent, false, false},          {kStatusError, false, false},       {QStringLiteral("в очереди"), false, false},
        {QStringLiteral("Reminder: x"), false, false},
    };
    for (const Row& row : table) {
        const auto event = makeEvent(QStringLiteral("A"), row.status);
        EXPECT_EQ(isQueuedInControlCenter(*event), row.controlCenter) << row.status.toStdString();
        EXPECT_EQ(isQueuedInReminderPrograms(*event), row.reminderPrograms) << row.status.toStdString();
        EXPECT_EQ(singleEventMode(*event), row.reminderPrograms ? ScheduleMode::Cancel : ScheduleMode::Schedule);
    }
    EXPECT_EQ(singleEventQuestion(ScheduleMode::Cancel), QStringLiteral("0=Отменить запланированное оповещение?"));
    EXPECT_EQ(singleEventQuestion(ScheduleMode::Schedule),
              QStringLiteral("0=Запланировать отправку СМС с напоминанием о событии в день его наступления (в 10:00)?"));
}

TEST_F(SmsSchedulingTest, CandidatesOfTheGroupDialogAndTheSmsPage)
{
    TEvents list;
    const auto a = makeEvent(QStringLiteral("A"), QString(), {}, QStringLiteral("1"));
    const auto b = makeEvent(QStringLiteral("B"), kStatusQueued, {}, QStringLiteral("1"));
    const auto c = makeEvent(QStringLiteral("C"), QString(), {}, QStringLiteral("2"));
    const auto d = makeEvent(QStringLiteral("D"), QStringLiteral("0"), {}, QStringLiteral("1"));
    list.EventsList = {a, b, c, d};
    // The group dialog takes events of the given group that the Control Center does not see as
    // queued, so d with status "0" is included and b is not.
    EXPECT_EQ(groupCandidates(list, QStringLiteral("1")), (std::vector<TReminderEventPtr>{a, d}));
    list.EventsList = {b};
    EXPECT_TRUE(groupCandidates(list, QStringLiteral("1")).empty());

    // The SMS page ignores groups. Scheduling takes every event without the exact queued word, and
    // cancelling takes only those with it.
    EXPECT_EQ(smsPageCandidates(ScheduleMode::Schedule, {a, b, c, d}), (std::vector<TReminderEventPtr>{a, c, d}));
    EXPECT_EQ(smsPageCandidates(ScheduleMode::Cancel, {a, b, c, d}), (std::vector<TReminderEventPtr>{b}));
}

TEST_F(SmsSchedulingTest, EventDialogSchedulesOnlyWhatTheBalanceCovers)
{
    const auto event = makeEvent(kTwoSmsDescription, kStatusQueued);
    // Scheduling a two-SMS event needs a balance of 2; with 1 the batch is empty. The queued
    // status does not stop scheduling here. Cancelling builds the entry even with a balance of 0.
    EXPECT_TRUE(eventDialogBatch(ScheduleMode::Schedule, event, 1).empty());
    EXPECT_EQ(eventDialogBatch(ScheduleMode::Schedule, event, 2).size(), 1u);
    EXPECT_EQ(eventDialogBatch(ScheduleMode::Cancel, event, 0).size(), 1u);
}

TEST_F(SmsSchedulingTest, SmsPageButtonsFollowTheChangedItem)
{
    SmsPageButtons buttons;
    // With an empty phone, both buttons stay off.
    updateSmsPageButtons(buttons, 1, QString(), false);
    EXPECT_FALSE(buttons.schedule);
    EXPECT_FALSE(buttons.cancel);

    updateSmsPageButtons(buttons, 1, QStringLiteral("9021234567"), false);
    EXPECT_TRUE(buttons.schedule);
    EXPECT_FALSE(buttons.cancel);
    // With a phone and a true last argument, cancel turns on alongside schedule.
    updateSmsPageButtons(buttons, 2, QStringLiteral("9021234567"), true);
    EXPECT_TRUE(buttons.schedule);
    EXPECT_TRUE(buttons.cancel);

    // A 0 second argument turns both buttons off, even with a phone and a true flag.
    updateSmsPageButtons(buttons, 0, QStringLiteral("9021234567"), true);
    EXPECT_FALSE(buttons.schedule);
    EXPECT_FALSE(buttons.cancel);
    // A phone beginning with 8 does not enable scheduling.
    updateSmsPageButtons(buttons, 3, QStringLiteral("8021234567"), false);
    EXPECT_FALSE(buttons.schedule);
}

}  // namespace
}  // namespace datelark
