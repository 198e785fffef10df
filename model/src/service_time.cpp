/*
 * Converts local wall-clock texts of the form dd.MM.yyyy with an optional H:mm:ss time to service
 * time, which is a fixed 180 minutes ahead of UTC, and formats them year first. Readings are held
 * as QDateTime values tagged UTC so that only the calendar difference between the local and
 * service clocks enters the arithmetic.
 */
#include "model/service_time.h"

#include "model/day_number.h"
#include "platform/clock.h"

namespace datelark {
namespace {

constexpr qint64 kServiceUtcOffsetSecs = 180 * 60;

// Wall-clock values are compared as plain calendar readings, so the arithmetic does not depend on
// the time zone rules of the machine.
QDateTime asPlainReading(const QDateTime& dt)
{
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}

}  // namespace

QString formatLocalDateTime(const QDateTime& wallClock)
{
    const QString date = wallClock.date().toString(QStringLiteral("dd.MM.yyyy"));
    // Midnight is written as the date alone, which readLocalDateTime() reads back as midnight.
    if (wallClock.time() == QTime(0, 0))
        return date;
    return date + u' ' + wallClock.time().toString(QStringLiteral("H:mm:ss"));
}

QDateTime readLocalDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(u' ');
    const QDate date = readDayFirstDate(space < 0 ? QStringView(trimmed) : QStringView(trimmed).first(space));
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (space >= 0) {
        time = QTime::fromString(trimmed.mid(space + 1).trimmed(), QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

QString ToServiceTime(const QString& t)
{
    const QDateTime localNow = asPlainReading(Clock::now());
    const QDateTime serviceNow = asPlainReading(Clock::currentUtc()).addSecs(kServiceUtcOffsetSecs);
    // Positive when local time is ahead of service time: a local clock at UTC+5 gives 7200
    // seconds, so a local 12:00 becomes 10:00.
    const qint64 offsetSecs = serviceNow.secsTo(localNow);
    const QDateTime reading = readLocalDateTime(t);
    if (!reading.isValid())
        return {};
    return formatLocalDateTime(reading.addSecs(-offsetSecs));
}

QString ToServiceDateText(const QString& s)
{
    QString text = s;
    if (text.trimmed().isEmpty())
        text = formatLocalDateTime(asPlainReading(Clock::now()));
    // Assumes dd.MM.yyyy at the start of the text and reorders it to yyyy-MM-dd.
    const auto ymd = [&text] { return text.mid(6, 4) + u'-' + text.mid(3, 2) + u'-' + text.mid(0, 2); };
    // A text longer than 17 characters keeps its time part after the date, one of exactly 10
    // characters gets 10:00:00, and any other length gives an empty text.
    if (text.size() > 17)
        return ymd() + text.mid(10);
    if (text.size() == 10)
        return ymd() + QStringLiteral(" 10:00:00");
    return {};
}

}  // namespace datelark
