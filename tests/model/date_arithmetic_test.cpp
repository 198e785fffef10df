#include "model/day_number.h"
#include "model/events.h"
#include "platform/clock.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace datelark;

namespace {

TReminderEvent eventOn(const QString& date)
{
    TReminderEvent e;
    e.EventDate = date;
    return e;
}

}  // namespace

TEST(DateConv, NextOccurrenceCountsTodayAndWrapsPastDaysToNextYear)
{
    test::resetModel(QDate(2026, 3, 10));
    EXPECT_EQ(eventOn(QStringLiteral("10.03.1980")).DateConv(), dayNumber(QDate(2026, 3, 10)));
    EXPECT_EQ(eventOn(QStringLiteral("09.03.1980")).DateConv(), dayNumber(QDate(2027, 3, 9)));
    EXPECT_EQ(eventOn(QStringLiteral("11.03.1980")).DateConv(), dayNumber(QDate(2026, 3, 11)));
    EXPECT_EQ(eventOn(QStringLiteral("11.03")).DateConv(), dayNumber(QDate(2026, 3, 11)));
}
