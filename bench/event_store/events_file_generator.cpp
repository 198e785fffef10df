/*
 * Writes an events file of eventCount lines drawn from a generator seeded with 42, so the same
 * count always yields the same file, followed by five fixed group lines, all written in one atomic
 * write. Each event takes a full date within fifty years from 1970, one of groups 1 to 5, a text
 * from two word lists, and an optional e-mail and phone. Adding, dropping or reordering a random
 * draw changes every line after it.
 */
#include "events_file_generator.h"

#include "platform/text_file.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

namespace datelark::bench {

void writeGeneratedEventsFile(const QString& path, int eventCount)
{
    static const char* const kWhat[] = {"День рождения", "Годовщина свадьбы", "Сдать отчёт", "Встреча выпускников",
                                        "Именины", "Оплатить страховку", "Юбилей"};
    static const char* const kWho[] = {"Ивана Петрова", "Марии", "бабушки", "коллеги Сергея", "Анны Павловны",
                                       "соседа", "Ольги"};
    QRandomGenerator random(42);
    QStringList lines;
    lines.reserve(eventCount + 5);
    for (int i = 0; i < eventCount; ++i) {
        // bounded is exclusive, so the offset runs from 0 to 18,249 days.
        const QDate date = QDate(1970, 1, 1).addDays(random.bounded(365 * 50));
        // Gives 1 to 5, the ids of the five group lines written below.
        const int group = int(random.bounded(1, 6));
        lines << QStringLiteral("%1|%2|%3|%4 %5|%6|%7||")
                     .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                     .arg(group)
                     .arg(random.bounded(4) == 0 ? int(random.bounded(1, 15)) : 0)
                     .arg(QString::fromUtf8(kWhat[random.bounded(7)]), QString::fromUtf8(kWho[random.bounded(7)]))
                     .arg(random.bounded(3) == 0 ? QStringLiteral("friend%1@mail.ru").arg(i) : QString())
                     .arg(random.bounded(2) == 0 ? QStringLiteral("90212%1").arg(i % 100000, 5, 10, QLatin1Char('0'))
                                                 : QString());
    }
    lines << QStringLiteral("g|1|7|Дни рождения|clRed|1|") << QStringLiteral("g|2|3|Работа|$00C08080|4|")
          << QStringLiteral("g|3|14|Семья|clGreen|2|") << QStringLiteral("g|4|0|Платежи|clNavy|5|")
          << QStringLiteral("g|5|5|Праздники|clPurple|3|");
    writeTextFileAtomically(path, lines);
}

}  // namespace datelark::bench
