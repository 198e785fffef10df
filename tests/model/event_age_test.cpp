/*
 * Checks Russian year captions: yearsText picks год, года or лет from the last digits, with 11 to
 * 14 taking лет, and ageCaption gives the age reached on the event's next day, today plus
 * DayBefore, only when the date has a readable year and the age is positive.
 */
#include "model/event_age.h"
#include "model/events.h"

#include <gtest/gtest.h>

using namespace datelark;

TEST(EventAge, RussianPluralOfYears)
{
    const struct {
        int years;
        const char* text;
    } cases[] = {
        {1, "1 год"},     {2, "2 года"},    {4, "4 года"},    {5, "5 лет"},     {11, "11 лет"},
        {12, "12 лет"},   {14, "14 лет"},   {20, "20 лет"},   {21, "21 год"},   {22, "22 года"},
        {25, "25 лет"},   {46, "46 лет"},   {101, "101 год"}, {111, "111 лет"}, {112, "112 лет"},
        {122, "122 года"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yearsText(c.years), QString::fromUtf8(c.text)) << c.years;
}

TEST(EventAge, NumberReachedOnTheEventsDayOnlyWhenTheDateHasAYear)
{
    const QDate today(2026, 12, 28);
    const struct {
        const char* date;
        int dayBefore;
        const char* caption;
    } cases[] = {
        {"28.12.1980", 0, "— 46 лет"},
        {"05.01.1980", 8, "— 47 лет"},      // reached next year
        {"20.12.2025", -8, "— 1 год"},      // a day that has passed
        {"29.02.2004", 62, "— 23 года"},    // 28 February 2027
        {"28.12.2026", 0, ""},              // 0 is no age
        {"28.12.2030", 0, ""},              // nor a negative number
        {"28.12", 0, ""},                   // no year
        {"28.12.abcd", 0, ""},
        {"", 0, ""},
    };
    // For example 05.01.1980 with DayBefore 8 from 28 December 2026 lands on 5 January 2027, age
    // 47.
    for (const auto& c : cases) {
        TReminderEvent event;
        event.EventDate = QString::fromUtf8(c.date);
        event.DayBefore = c.dayBefore;
        EXPECT_EQ(ageCaption(event, today), QString::fromUtf8(c.caption)) << c.date;
    }
}
