// Status answers applied to the list a program covers.

#include "model/status_words.h"
#include "service/message_statuses.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Every event gets the fixed date 15.03.1980. StatusDate is "old date" only when a status is
// given, so a test can see it replaced or cleared.
TReminderEventPtr addEvent(TEvents& list, const QString& description, const QString& status = {},
                           const QString& sid = {})
{
    auto event = std::make_shared<TReminderEvent>();
    event->EventDate = QStringLiteral("15.03.1980");
    event->EventDescription = description;
    event->Status = status;
    event->StatusDate = status.isEmpty() ? QString() : QStringLiteral("old date");
    event->SID = sid;
    list.EventsList.push_back(event);
    return event;
}

// Parses the answer, applies its records to covered alone, and returns the parse so a test can
// check its code and records.
StatusAnswer parsedAndApplied(const QString& answer, TEvents& covered)
{
    const StatusAnswer parsed = parseMessageStatusesAnswer(answer);
    applyMessageStatuses(parsed.records, covered);
    return parsed;
}

class MessageStatusesTest : public ::testing::Test {
protected:
    // A fresh covered list for each test, so no event leaks between tests.
    void SetUp() override { covered.Init(); }
    TEvents covered;
};

TEST_F(MessageStatusesTest, QueuedAndSentRecordsLandOnTheirEvents)
{
    const auto a = addEvent(covered, QStringLiteral("Birthday of Ann"), kStatusSent, QStringLiteral("5"));
    const auto b = addEvent(covered, QStringLiteral("Call Bob"));
    const auto c = addEvent(covered, QStringLiteral("Unrelated"), kStatusQueued, QStringLiteral("9"));

    // Each record is code~text~date~sid, and records are joined by '|'. Code 0 gives kStatusQueued
    // and code 1 gives kStatusSent, and the trailing \r\n does not spoil the last SID, "124".
    const StatusAnswer answer = parsedAndApplied(
        QStringLiteral("0~Reminder: Birthday of Ann~2016-12-01 10:00:00~123|1~Reminder: Call Bob~2016-12-02 10:00:05~124\r\n"),
        covered);
    EXPECT_EQ(answer.code, 1);
    EXPECT_EQ(a->Status, kStatusQueued);
    EXPECT_EQ(a->StatusDate, QStringLiteral("2016-12-01 10:00:00"));
    EXPECT_EQ(a->SID, QStringLiteral("123"));
    EXPECT_EQ(b->Status, kStatusSent);
    EXPECT_EQ(b->StatusDate, QStringLiteral("2016-12-02 10:00:05"));
    EXPECT_EQ(b->SID, QStringLiteral("124"));
    // Named by no record: cleared status, SID kept.
    EXPECT_TRUE(c->Status.isEmpty());
    EXPECT_TRUE(c->StatusDate.isEmpty());
    EXPECT_EQ(c->SID, QStringLiteral("9"));
}

TEST_F(MessageStatusesTest, EmptyAnswerOnlyClears)
{
    const auto a = addEvent(covered, QStringLiteral("A"), kStatusQueued, QStringLiteral("5"));
    // The empty string and blank-with-CRLF both parse as success with no records, and applying
    // that still clears the status.
    for (const QString& text : {QString(), QStringLiteral(" \r\n")}) {
        a->Status = kStatusQueued;
        const StatusAnswer answer = parsedAndApplied(text, covered);
        EXPECT_EQ(answer.code, 1);
        EXPECT_TRUE(answer.records.empty());
        EXPECT_TRUE(a->Status.isEmpty());
        EXPECT_TRUE(a->StatusDate.isEmpty());
        EXPECT_EQ(a->SID, QStringLiteral("5"));
    }
}

TEST_F(MessageStatusesTest, OnlyTheCoveredListIsTouched)
{
    TEvents other;
    const auto outside = addEvent(other, QStringLiteral("A"), kStatusQueued, QStringLiteral("1"));
    const auto inside = addEvent(covered, QStringLiteral("B"), kStatusQueued, QStringLiteral("2"));
    // The record names "A", which lives only in other, so outside stays as it was. B is named by
    // no record and is cleared.
    parsedAndApplied(QStringLiteral("1~Reminder: A~2016-12-01 10:00:00~3"), covered);
    EXPECT_EQ(outside->Status, kStatusQueued);
    EXPECT_EQ(outside->SID, QStringLiteral("1"));
    EXPECT_TRUE(inside->Status.isEmpty());
}

TEST_F(MessageStatusesTest, RecordsApplyInOrderToTheFirstEventOfADescription)
{
    const auto first = addEvent(covered, QStringLiteral("Same"));
    const auto second = addEvent(covered, QStringLiteral("Same"));
    // Both records match the first "Same". Applied in order, the second record (code 1, SID 2)
    // overwrites the first, and the second event stays untouched.
    parsedAndApplied(QStringLiteral("0~Reminder: Same~2016-12-01 10:00:00~1|1~Reminder: Same~2016-12-02 10:00:00~2"),
                     covered);
    EXPECT_EQ(first->Status, kStatusSent);
    EXPECT_EQ(first->SID, QStringLiteral("2"));
    EXPECT_TRUE(second->Status.isEmpty());
    EXPECT_TRUE(second->SID.isEmpty());
}

TEST_F(MessageStatusesTest, TextsKeepTheirSpacesAndPlusSigns)
{
    const auto spaced = addEvent(covered, QStringLiteral("  two  spaces "));
    const auto plus = addEvent(covered, QStringLiteral("C++ course +s"));
    // The text after "Reminder: " is compared exactly: leading, trailing and doubled spaces are
    // kept, and '+' stays a plus.
    parsedAndApplied(QStringLiteral("0~Reminder:   two  spaces ~2016-12-01 10:00:00~1|"
                                    "1~Reminder: C++ course +s~2016-12-01 10:00:00~2"),
                     covered);
    EXPECT_EQ(spaced->SID, QStringLiteral("1"));
    EXPECT_EQ(plus->SID, QStringLiteral("2"));
    EXPECT_EQ(plus->Status, kStatusSent);
}

TEST_F(MessageStatusesTest, EveryReminderPrefixIsRemovedBeforeTheLookup)
{
    const auto event = addEvent(covered, QStringLiteral("Meeting"));
    // Removing each "Reminder: " from the text leaves "Meeting".
    parsedAndApplied(QStringLiteral("0~Reminder: MeetingReminder: ~2016-12-01 10:00:00~7"), covered);
    EXPECT_EQ(event->SID, QStringLiteral("7"));
}

TEST_F(MessageStatusesTest, UnknownCodeStoresTheSmsTextAsStatus)
{
    const auto event = addEvent(covered, QStringLiteral("Meeting"));
    // Code 7 is neither 0 nor 1, so the status becomes the SMS text with its prefix, shown with
    // image index 3.
    parsedAndApplied(QStringLiteral("7~Reminder: Meeting~2016-12-01 10:00:00~8"), covered);
    EXPECT_EQ(event->Status, QStringLiteral("Reminder: Meeting"));
    EXPECT_EQ(event->GetSatusImageIndex(), 3);
}

TEST_F(MessageStatusesTest, RecordNamingNoEventIsSkipped)
{
    const auto event = addEvent(covered, QStringLiteral("Meeting"));
    const StatusAnswer answer =
        parsedAndApplied(QStringLiteral("0~Reminder: Nobody~2016-12-01 10:00:00~1|1~Reminder: Meeting~d~2"), covered);
    EXPECT_EQ(answer.code, 1);
    EXPECT_EQ(event->Status, kStatusSent);
}

TEST_F(MessageStatusesTest, AShortRecordIsAnErrorAfterTheRecordsBeforeIt)
{
    const StatusAnswer answer =
        parseMessageStatusesAnswer(QStringLiteral("0~Reminder: A~2016-12-01 10:00:00~1|1~Reminder: B|0~Reminder: C~d~3"));
    EXPECT_EQ(answer.code, -2);
    ASSERT_EQ(answer.records.size(), 1u);
    EXPECT_EQ(answer.records[0].sid, QStringLiteral("1"));
}

TEST_F(MessageStatusesTest, ASeparatorAtTheEndAddsNoRecord)
{
    // A trailing '|' just ends the list, and the code stays 1.
    const StatusAnswer answer = parseMessageStatusesAnswer(QStringLiteral("0~Reminder: A~2016-12-01 10:00:00~1|"));
    EXPECT_EQ(answer.code, 1);
    EXPECT_EQ(answer.records.size(), 1u);
}

TEST_F(MessageStatusesTest, AnEmptyRecordBetweenSeparatorsIsAnError)
{
    // Doubled, leading and doubled trailing separators each make an empty record and give -2, and
    // at most the one record before it survives.
    for (const char* text : {"0~Reminder: A~2016-12-01 10:00:00~1||1~Reminder: B~d~2",
                             "|0~Reminder: A~2016-12-01 10:00:00~1", "0~Reminder: A~2016-12-01 10:00:00~1||"}) {
        const StatusAnswer answer = parseMessageStatusesAnswer(QString::fromLatin1(text));
        EXPECT_EQ(answer.code, -2) << text;
        EXPECT_LE(answer.records.size(), 1u) << text;
    }
}

}  // namespace
}  // namespace datelark
