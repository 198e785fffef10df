/*
 * Writes the Control Center benchmark's events file: kBenchEventCount event lines from a generator
 * seeded with 12, so every run yields the same file, followed by one line per group, all written
 * in one atomic write. Each event line carries a date, its group number, a period of 0 to 14, a
 * text made of two word lists plus the event index, and a phone on about half of them.
 */
#include "twelve_groups_file.h"

#include "platform/text_file.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

namespace datelark::bench {

void writeTwelveGroupsFile(const QString& path)
{
    static const char* const kWhat[] = {"День рождения", "Годовщина свадьбы", "Сдать отчёт", "Встреча выпускников",
                                        "Именины", "Оплатить страховку", "Юбилей"};
    static const char* const kWho[] = {"Ивана Петрова", "Марии", "бабушки", "коллеги Сергея", "Анны Павловны",
                                       "соседа", "Ольги"};
    QRandomGenerator random(12);
    QStringList lines;
    lines.reserve(kBenchEventCount + kBenchGroupCount);
    for (int i = 0; i < kBenchEventCount; ++i) {
        // Every tenth event belongs to the first group; the others go round the remaining eleven.
        const int group = i % 10 == 0 ? 1 : 2 + (i - i / 10 - 1) % (kBenchGroupCount - 1);
        const QDate date = QDate(1970, 1, 1).addDays(random.bounded(365 * 50));
        lines << QStringLiteral("%1|%2|%3|%4 %5 %6||%7||")
                     .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                     .arg(group)
                     .arg(int(random.bounded(15)))
                     .arg(QString::fromUtf8(kWhat[random.bounded(7)]), QString::fromUtf8(kWho[random.bounded(7)]))
                     .arg(i)
                     .arg(random.bounded(2) == 0 ? QStringLiteral("90212%1").arg(i % 100000, 5, 10, QLatin1Char('0'))
                                                 : QString());
    }
    // Group lines come after every event line; for g=12 the two numbers after the id come out as 6
    // and 4.
    for (int g = 1; g <= kBenchGroupCount; ++g)
        lines << QStringLiteral("g|%1|%2|Группа %1|clRed|%3|").arg(g).arg(g % 7 + 1).arg(g % 8);
    writeTextFileAtomically(path, lines);
}

}  // namespace datelark::bench
