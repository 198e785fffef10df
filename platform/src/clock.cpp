/*
 * Supplies the program's current time, which can be pinned to a fixed moment, to a fixed day that
 * keeps the real time of day, or to a day named by the DLK_TODAY environment variable. All
 * overrides live in one mutex-guarded shared state, and each setter clears the other one. A fixed
 * moment wins over a fixed day, which wins over the environment. The variable is read on the first
 * now() that reaches it and then cached until reset.
 */
#include "platform/clock.h"

#include <QProcessEnvironment>
#include <QTimeZone>

#include <mutex>
#include <optional>

namespace datelark {
namespace {

struct ClockOverride {
    std::mutex mutex;
    std::optional<QDateTime> fixedNow;
    std::optional<QDate> fixedDay;
    bool environmentRead = false;
    std::optional<QDate> environmentDay;
};

// Never destroyed: a worker thread may still read the clock while the program exits.
ClockOverride& state()
{
    static auto* instance = new ClockOverride;
    return *instance;
}

}  // namespace

QDate Clock::todayFromEnvironment()
{
    const QByteArray value = qgetenv("DLK_TODAY");
    if (value.isEmpty())
        return {};
    return QDate::fromString(QString::fromLatin1(value.trimmed()), Qt::ISODate);
}

QDateTime Clock::now()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fixedNow)
        return *s.fixedNow;
    QDateTime real = QDateTime::currentDateTime();
    if (s.fixedDay) {
        real.setDate(*s.fixedDay);
        return real;
    }
    if (!s.environmentRead) {
        s.environmentDay = todayFromEnvironment();
        // Text that is not an ISO date parses to an invalid date, which is treated as unset, so
        // the real date stays.
        if (s.environmentDay && !s.environmentDay->isValid())
            s.environmentDay.reset();
        s.environmentRead = true;
    }
    if (s.environmentDay)
        real.setDate(*s.environmentDay);
    return real;
}

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::currentUtc()
{
    // Shifting "now" shifts UTC by the same amount, so service times stay consistent with the
    // previewed day.
    const QDateTime local = now();
    return local.toUTC();
}

void Clock::setFixedNow(const QDateTime& localNow)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixedNow = localNow;
    s.fixedDay.reset();
}

void Clock::setToday(const QDate& date)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixedNow.reset();
    s.fixedDay = date;
}

void Clock::reset()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixedNow.reset();
    s.fixedDay.reset();
    // Clearing environmentRead makes the next now() read DLK_TODAY again.
    s.environmentRead = false;
    s.environmentDay.reset();
}

}  // namespace datelark
