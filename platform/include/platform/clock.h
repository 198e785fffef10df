#pragma once

#include <QDate>
#include <QDateTime>

namespace datelark {

// The one source of "today" and "now" for the whole suite. Tests pin it with setFixedNow();
// a user previews another day by setting DLK_TODAY=YYYY-MM-DD (the time of day stays real).
class Clock final {
public:
    static QDateTime now();
    static QDate today();
    static QDateTime currentUtc();

    static void setFixedNow(const QDateTime& localNow);
    static void setToday(const QDate& date);  // keeps the real time of day
    static void reset();

    // Reads DLK_TODAY; a value that is not a valid YYYY-MM-DD date is ignored.
    static QDate todayFromEnvironment();
};

}  // namespace datelark
