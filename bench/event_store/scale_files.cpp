/*
 * Builds two kinds of scale files from fixed-seed generators, so each count always gives the same
 * output. writeTwelveGroupFiles picks for each event a day and month, a year, one of the twelve
 * kGroups, an optional own period and a text, and writes the event line together with a `remind`
 * line whose warning period is the event's own or else its group's; the twelve group lines follow
 * all events. writeOneGroupPerEventFile gives each event a group id of its own from 100000 up and
 * writes the matching group lines after the events.
 */
#include "scale_files.h"

#include "platform/text_file.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace datelark::bench {
namespace {

// kWhat and kWho hold eight entries each, matching the bounded(8) draws.
const char* const kWhat[] = {"День рождения", "Годовщина свадьбы", "Сдать квартальный отчёт", "Встреча выпускников",
                             "Именины", "Оплатить страховку автомобиля", "Юбилей", "Поздравить с праздником"};
const char* const kWho[] = {"Ивана Петровича Сидорова", "Марии Николаевны", "бабушки Веры", "коллеги Сергея Иванова",
                            "Анны Павловны", "соседа по даче", "Ольги Смирновой", "крёстного"};
// Indexed by month - 1 for the day-and-month part of each REM line.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Group {
    const char* name;
    int period;
    const char* color;
};
// Twelve entries: a drawn index 0 to 11 picks one, and the file's group id is index + 1.
const Group kGroups[] = {{"Дни рождения", 7, "clRed"},      {"Работа", 14, "$00C08080"},  {"Семья", 30, "clGreen"},
                         {"Платежи", 3, "clNavy"},          {"Праздники", 21, "clPurple"}, {"Друзья", 10, "clTeal"},
                         {"Здоровье", 5, "clMaroon"},       {"Учёба", 30, "clOlive"},      {"Дача", 14, "clBlue"},
                         {"Автомобиль", 25, "$000080FF"},   {"Спорт", 7, "clFuchsia"},     {"Разное", 14, "clGray"}};

}  // namespace

void writeTwelveGroupFiles(const QString& eventsPath, int eventCount, const QString& remindPath)
{
    QRandomGenerator random(7);
    QStringList lines;
    QByteArray rem;
    lines.reserve(eventCount + 12);
    for (int i = 0; i < eventCount; ++i) {
        // Day and month from a leap year, so that 29 February comes up now and then.
        const QDate date = QDate(2000, 1, 1).addDays(random.bounded(366));
        // The year, 1950 to 2019, is written after the day and month as its own field.
        const int year = 1950 + int(random.bounded(70));
        const int group = int(random.bounded(12));
        const int ownPeriod = random.bounded(4) == 0 ? int(random.bounded(1, 15)) : 0;
        const QString text = QString::fromUtf8(kWhat[random.bounded(8)]) + u' ' + QString::fromUtf8(kWho[random.bounded(8)]);
        lines << QStringLiteral("%1.%2|%3|%4|%5|%6|%7||")
                     .arg(date.toString(QStringLiteral("dd.MM")))
                     .arg(year)
                     .arg(group + 1)
                     .arg(ownPeriod)
                     .arg(text)
                     .arg(random.bounded(3) == 0 ? QStringLiteral("friend%1@mail.ru").arg(i) : QString())
                     .arg(random.bounded(2) == 0 ? QStringLiteral("90212%1").arg(i % 100000, 5, 10, QLatin1Char('0'))
                                                 : QString());
        // A zero own period falls back to the group's: group index 3 with ownPeriod 0 writes "+3",
        // while ownPeriod 9 writes "+9".
        const int period = ownPeriod != 0 ? ownPeriod : kGroups[group].period;
        // One REM line per event, in the same order as the event lines, for example "REM 12 Dec +7
        // MSG ...".
        rem += "REM " + QByteArray::number(date.day()) + ' ' + kMonths[date.month() - 1];
        if (period > 0)
            rem += " +" + QByteArray::number(period);
        rem += " MSG " + text.toUtf8() + '\n';
    }
    for (int g = 0; g < 12; ++g) {
        // For g from 0 to 11, g % 13 equals g, so the last field runs 0 to 11.
        lines << QStringLiteral("g|%1|%2|%3|%4|%5|")
                     .arg(g + 1)
                     .arg(kGroups[g].period)
                     .arg(QString::fromUtf8(kGroups[g].name), QString::fromLatin1(kGroups[g].color))
                     .arg(g % 13);
    }
    writeTextFileAtomically(eventsPath, lines);
    // The remind file is written only after the events file, and only when a path is given.
    if (!remindPath.isEmpty()) {
        QFile file(remindPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(rem);
    }
}

void writeOneGroupPerEventFile(const QString& eventsPath, int eventCount)
{
    QRandomGenerator random(11);
    QStringList lines;
    // One event line and one group line per event.
    lines.reserve(2 * eventCount);
    for (int i = 0; i < eventCount; ++i) {
        const QDate date = QDate(2000, 1, 1).addDays(random.bounded(366));
        // Every event has year 1980, period 0, no e-mail or phone, and group id 100000 + i.
        lines << QStringLiteral("%1.1980|%2|0|Событие %3||||").arg(date.toString(QStringLiteral("dd.MM"))).arg(100000 + i).arg(i);
    }
    for (int i = 0; i < eventCount; ++i)
        lines << QStringLiteral("g|%1|%2|Группа %3|clBlue|1|").arg(100000 + i).arg(random.bounded(31)).arg(i);
    writeTextFileAtomically(eventsPath, lines);
}

}  // namespace datelark::bench
