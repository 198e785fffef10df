/*
 * Checks the date and number helpers: day numbers counted from 30 December 1899, an event's next
 * occurrence, the reminder send time in service time, service date text, new group ids, the
 * DLK_TODAY setting read by Clock::today, phone normalising and status picture indices. Tests that
 * pin the clock with Clock::setFixedNow release it in TearDown.
 */
#include "model/day_number.h"
#include "model/events.h"
#include "model/service_time.h"
#include "platform/clock.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// Only EventDate is set; the date functions tested here need nothing else.
TReminderEvent eventOn(const QString& date)
{
    TReminderEvent e;
    e.EventDate = date;
    return e;
}

// The day number of a calendar date, for writing expected values.
int day(int y, int m, int d)
{
    return dayNumber(QDate(y, m, d));
}

class DateArithmetic : public ::testing::Test {
protected:
    void TearDown() override { Clock::reset(); }
};

}  // namespace

// 1 January 1900 is 2 because 30 and 31 December 1899 come first.
TEST_F(DateArithmetic, DayNumbersCountFrom30December1899)
{
    EXPECT_EQ(dayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(dayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(dayNumber(QDate(2026, 3, 10)), 46091);
    EXPECT_EQ(dateOfDayNumber(46091), QDate(2026, 3, 10));
}

TEST_F(DateArithmetic, NextOccurrence)
{
    struct Case {
        QDate today;
        const char* eventDate;
        int expected;
    };
    // DateConv gives the day number of the next occurrence on or after today, or 0 for a date it
    // cannot read. For 29.02: on 10 March 2026 that is 28 February 2027, and on 1 March 2027 it is
    // 29 February 2028.
    const Case cases[] = {
        {QDate(2026, 3, 10), "10.03.1980", day(2026, 3, 10)},  // today counts
        {QDate(2026, 3, 10), "09.03.1980", day(2027, 3, 9)},   // passed: next year
        {QDate(2026, 3, 10), "11.03.1980", day(2026, 3, 11)},
        {QDate(2026, 3, 10), "11.03", day(2026, 3, 11)},       // imported without a year
        {QDate(2026, 12, 28), "05.01.2000", day(2027, 1, 5)},
        {QDate(2026, 3, 10), "29.02.1980", day(2027, 2, 28)},  // no 29 February in 2027
        {QDate(2027, 2, 1), "29.02.1980", day(2027, 2, 28)},
        {QDate(2027, 3, 1), "29.02.1980", day(2028, 2, 29)},   // leap year keeps its day
        {QDate(2026, 3, 10), "1.3.", 0},                       // too short
        {QDate(2026, 3, 10), "", 0},
        {QDate(2026, 3, 10), "31.02.1980", 0},                 // no such day in any year
        {QDate(2026, 3, 10), "ab.cd.1980", 0},
        {QDate(2026, 3, 10), "5.3.1980", 0},                   // "5.3.1" is no day and month
        {QDate(2026, 3, 10), "05.13.1980", 0},
    };
    for (const Case& c : cases) {
        // Each case pins the clock to its own day at 9:30.
        Clock::setFixedNow(QDateTime(c.today, QTime(9, 30)));
        EXPECT_EQ(eventOn(QString::fromUtf8(c.eventDate)).DateConv(), c.expected)
            << c.eventDate << " on " << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(DateArithmetic, SmsSendTimeIsTenOClockLocalInServiceTime)
{
    // The service runs at UTC+3; the difference to local time moves the 10:00 reminder.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    // With local time equal to UTC, 10:00 local is 10:00 UTC, which is 13:00 at UTC+3.
    const QString localIsUtc = eventOn(QStringLiteral("12.03.1990")).DateConvForSMSSched();
    EXPECT_EQ(localIsUtc, QStringLiteral("2026-03-12 13:00:00"));
    // Today's date still gives today's 13:00 although the clock is already at 12:00.
    EXPECT_EQ(eventOn(QStringLiteral("10.03.1990")).DateConvForSMSSched(), QStringLiteral("2026-03-10 13:00:00"));
    EXPECT_EQ(eventOn(QStringLiteral("09.03.1990")).DateConvForSMSSched(), QStringLiteral("2027-03-09 13:00:00"));
    EXPECT_EQ(eventOn(QStringLiteral("9.3")).DateConvForSMSSched(), QString());
    EXPECT_EQ(eventOn(QStringLiteral("30.02.1990")).DateConvForSMSSched(), QString());

    // At UTC+5, 10:00 local is 05:00 UTC, 08:00 in service time.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::OffsetFromUTC, 5 * 3600));
    // The hour is written without a leading zero: "8:00:00", not "08:00:00".
    EXPECT_EQ(eventOn(QStringLiteral("12.03.1990")).DateConvForSMSSched(), QStringLiteral("2026-03-12 8:00:00"));
}

// A dd.MM.yyyy date with a time becomes yyyy-MM-dd with the time kept; without a time it gets
// 10:00:00; empty or blank text gives the clock's current time with an unpadded hour; a two-digit
// year gives an empty string.
TEST_F(DateArithmetic, ServiceDateText)
{
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(8, 5, 7)));
    EXPECT_EQ(ToServiceDateText(QStringLiteral("05.03.2025 7:00:00")), QStringLiteral("2025-03-05 7:00:00"));
    EXPECT_EQ(ToServiceDateText(QStringLiteral("05.03.2025 17:00:00")), QStringLiteral("2025-03-05 17:00:00"));
    EXPECT_EQ(ToServiceDateText(QStringLiteral("05.03.2025")), QStringLiteral("2025-03-05 10:00:00"));
    EXPECT_EQ(ToServiceDateText(QString()), QStringLiteral("2026-03-10 8:05:07"));
    EXPECT_EQ(ToServiceDateText(QStringLiteral("   ")), QStringLiteral("2026-03-10 8:05:07"));
    EXPECT_EQ(ToServiceDateText(QStringLiteral("05.03.25")), QString());
}

// 2 January 00:00:01.500 is 86,400,000 + 1,000 + 500 = 86,401,500 ms after New Year; midnight on 1
// January gives "0".
TEST_F(DateArithmetic, NewGroupIdIsMillisecondsSinceNewYear)
{
    Clock::setFixedNow(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1, 500)));
    EXPECT_EQ(TGroups::GetNewId(), QStringLiteral("86401500"));
    Clock::setFixedNow(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(TGroups::GetNewId(), QStringLiteral("0"));
}

// An ISO date in DLK_TODAY becomes today when the clock is not pinned; a value that does not parse
// falls back to the real date. The variable is removed at the end so later tests see the real
// date.
TEST_F(DateArithmetic, TodayFollowsDlkTodayWhenNotPinned)
{
    Clock::reset();
    qputenv("DLK_TODAY", "2027-03-01");
    EXPECT_EQ(Clock::today(), QDate(2027, 3, 1));
    Clock::reset();
    qputenv("DLK_TODAY", "not a date");
    EXPECT_EQ(Clock::today(), QDate::currentDate());
    qunsetenv("DLK_TODAY");
    Clock::reset();
}

// Spaced or prefixed numbers with +7 or 8 come out as ten digits from 9; letters, stray marks,
// full-width digits and other ten-digit numbers give an empty string, and "12345678901" is kept as
// it is.
TEST(ClearPhone, NormalisesToTenDigitsOrEmpty)
{
    const std::pair<const char*, const char*> cases[] = {
        {"+7 (902) 123-45-67", "9021234567"},
        {"8-902-123-45-67", "9021234567"},
        {"7902123456789", "9021234567"},
        {"12345678901", "12345678901"},
        {"8 902 ABC", ""},
        {"89021234567", "9021234567"},
        {"8.902.123.45.67,", "9021234567"},
        {"", ""},
        {"8902123456x", ""},
        // Ten digits from 9 are the events file's own form, kept however they are spaced.
        {"9031234567", "9031234567"},
        {"902 123 45 67", "9021234567"},
        {"902-123-45-67", "9021234567"},
        {"(902) 123-45-67", "9021234567"},
        {" 9 0 2 1 2 3 4 5 6 7 ", "9021234567"},
        // Other ten-digit numbers, and marks that are no spacing, stay as they were: empty.
        {"4951234567", ""},
        {"8031234567", ""},
        {"+9021234567", ""},
        {"902.123.45.67", ""},
        {"902,123,45,67", ""},
        {"902123456", ""},
        {"902 123 45 6x", ""},
        {"９０２１２３４５６７", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(TEvents::ClearPhone(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

// The words are matched exactly, case included: "Доставлено" gives 1 but "доставлено" 3; empty
// text gives -1 and any other text 3.
TEST(StatusIndex, WordsMapToPictureIndices)
{
    const std::pair<const char*, int> cases[] = {
        {"", -1}, {"В очереди", 0}, {"0", 0}, {"Отправлено", 1}, {"Доставлено", 1},
        {"Ошибка", 2}, {"Просрочено", 2}, {"Отклонено", 2}, {"доставлено", 3}, {"1", 3},
        {"Reminder: Иван", 3},
    };
    for (const auto& [status, index] : cases) {
        TReminderEvent e;
        e.Status = QString::fromUtf8(status);
        EXPECT_EQ(e.GetSatusImageIndex(), index) << status;
    }
}
