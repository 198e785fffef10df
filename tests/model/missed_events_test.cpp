/*
 * Checks missedEvents, which lists the events whose day fell after the last day reminders were
 * shown and before today, with DayBefore giving how many days ago as a negative number. The cases
 * cross the turn of the year, cap the window at 30 days, leave out events already shown as actual,
 * and place 29 February on the 28th in a common year.
 */
#include "model/missed_events.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// Joins each description with its DayBefore, so a whole result compares as one string list, in
// order.
QStringList described(const std::vector<TReminderEventPtr>& events)
{
    QStringList out;
    for (const auto& e : events)
        out.append(e->EventDescription + QStringLiteral(" ") + QString::number(e->DayBefore));
    return out;
}

}  // namespace

TEST(MissedEvents, DaysAfterTheLastShownOneAcrossTheTurnOfTheYearAndFebruary)
{
    QTemporaryDir dir;
    test::resetModel(QDate(2027, 1, 3));
    test::loadLines(dir, {QStringLiteral("g|1|3|Дни рождения|clRed|0|"), QStringLiteral("31.12.1980|1|0|Канун||||"),
                          QStringLiteral("28.12.1980|1|0|В день показа||||"), QStringLiteral("02.01.1990|1|0|Вчера||||"),
                          QStringLiteral("03.01.1990|1|0|Сегодня||||"), QStringLiteral("29.12|1|0|Без года||||"),
                          QStringLiteral("5 марта|1|0|Без даты||||"), QStringLiteral("30.12.1990|1|0|Тоже канун||||")});
    // Sorting by date fixes the order that the expected lists follow.
    Events.SortEvents(0);
    const TEvents none;
    // Today is 3 January 2027. From 28 December, the days strictly between are 29, 30 and 31
    // December and 2 January, giving -5, -4, -3 and -1. The event on the shown day, today's event
    // and the one with no readable date stay out. A last-shown day of yesterday, today, a later
    // day or an invalid date yields nothing. From January 2026, 28 December, six days back, now
    // joins.
    const struct {
        QDate lastShown;
        QDate today;
        QStringList expected;
    } cases[] = {
        {QDate(2026, 12, 28), QDate(2027, 1, 3),
         {QStringLiteral("Без года -5"), QStringLiteral("Тоже канун -4"), QStringLiteral("Канун -3"),
          QStringLiteral("Вчера -1")}},
        {QDate(2027, 1, 2), QDate(2027, 1, 3), {}},
        {QDate(2027, 1, 3), QDate(2027, 1, 3), {}},
        {QDate(2027, 1, 9), QDate(2027, 1, 3), {}},  // shown on a previewed later day
        {QDate(), QDate(2027, 1, 3), {}},            // never shown
        // More than 30 days: only the last 30 count.
        {QDate(2026, 1, 1), QDate(2027, 1, 3),
         {QStringLiteral("В день показа -6"), QStringLiteral("Без года -5"), QStringLiteral("Тоже канун -4"),
          QStringLiteral("Канун -3"), QStringLiteral("Вчера -1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastShown.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(described(missedEvents(Events, c.lastShown, c.today, none)), c.expected);
    }

    // An event shown as actual anyway is not listed twice.
    TEvents actual;
    for (const auto& e : Events.EventsList) {
        if (e->EventDescription == u"Канун")
            actual.EventsList.push_back(e);
    }
    // Only "Канун" is passed as actual, and only it drops out; the other three keep their numbers.
    EXPECT_EQ(described(missedEvents(Events, QDate(2026, 12, 28), QDate(2027, 1, 3), actual)),
              (QStringList{QStringLiteral("Без года -5"), QStringLiteral("Тоже канун -4"), QStringLiteral("Вчера -1")}));

    // 29 February falls on the 28th in a common year, as the reminders place it.
    test::loadLines(dir, {QStringLiteral("29.02.1980|1|0|Високосный||||")});
    // In 2027, 29 February falls on the 28th, two days before 2 March. In 2028 it is a day of its
    // own, after the 28th last shown and still two days before 2 March.
    EXPECT_EQ(described(missedEvents(Events, QDate(2027, 2, 27), QDate(2027, 3, 2), none)),
              QStringList{QStringLiteral("Високосный -2")});
    EXPECT_EQ(described(missedEvents(Events, QDate(2028, 2, 28), QDate(2028, 3, 2), none)),
              QStringList{QStringLiteral("Високосный -2")});
}
