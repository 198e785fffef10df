// The actual-events scan against the full store: for every file and every day the same events,
// in the same order, with the same days left.

#include "model/actual_events_scan.h"
#include "model/day_number.h"
#include "model/events.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "test_support.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// Everything a reader of the actual events sees of one of them.
QStringList describe(const std::vector<TReminderEventPtr>& events)
{
    // Joins each event's fields with '|' into one row, so comparing two row lists checks order,
    // days left (DayBefore), date number, group id and name, period, description and contacts all
    // at once; an empty event list gives an empty row list.
    QStringList rows;
    for (const auto& e : events) {
        rows << QStringList{QString::number(e->DayBefore), QString::number(e->EventDateNum), e->EventDate,
                            e->EventGroup, e->GetGroupName(), QString::number(e->EventPeriod),
                            e->EventDescription, e->Email, e->Phone, e->SID}
                    .join(u'|');
    }
    return rows;
}

// Builds the reference answer from the full store: resets the model to the given day, loads the
// whole file into Events and Groups, sorts with mode 0, then lets isEvent fill
// ActualEvents.EventsList. This load, sort, isEvent order is the same one the store tests use.
QStringList fullStore(const QString& path, const QDate& today)
{
    test::resetModel(today);
    Events.LoadEventsAndGroups(path);
    Events.SortEvents(0);
    isEvent();
    return describe(ActualEvents.EventsList);
}

// Resets the model again, so nothing left by fullStore reaches the scan; only the scan's actual
// list is compared here, not its readable flag.
QStringList scanned(const QString& path, const QDate& today)
{
    test::resetModel(today);
    return describe(scanActualEvents(path, today).actual);
}

// A named byte image of the events file, written unchanged, so encoding and line-end handling are
// part of what both readers must agree on.
struct FileCase {
    const char* name;
    QByteArray bytes;  // as on disk
};

// Joins with CR LF and ends with one more, then encodes as Windows-1251; {"a", "b"} becomes
// "a\r\nb\r\n" before encoding.
QByteArray cp1251(const QStringList& lines)
{
    return encodeWindows1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Starts with the UTF-8 byte order mark and uses bare LF line ends, so the reader has to tell the
// encoding from the mark.
QByteArray utf8WithMark(const QStringList& lines)
{
    return "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\n")) + QStringLiteral("\n")).toUtf8();
}

// Lines both readers must treat alike: year-end and New Year dates, 29 February, positive,
// negative and zero own periods, an unknown group id, blank lines, too-short dates, lines with too
// few fields, a non-numeric period, spaces in a date, group lines with a repeated id and a
// repeated name, a bare "g" and an empty group id.
const QStringList kEdgeLines = {
    QStringLiteral("31.12.1990|1|0|конец года||||"),
    QStringLiteral("01.01.1991|1|0|начало года|a@b.ru|9031234567|77|"),
    QStringLiteral("29.02.1992|2|0|високосный день||||"),
    QStringLiteral("28.02.1993|2|3|перед ним||||"),
    QStringLiteral("01.03.1993|2|-4|отрицательный период||||"),
    QStringLiteral("15.06.1980|99|0|неизвестная группа||||"),
    QStringLiteral("15.06.1980|3|0|группа с периодом 0||||"),
    QStringLiteral("   "),
    QStringLiteral(""),
    QStringLiteral("1.3|1|5|нечитаемая дата||||"),
    QStringLiteral("15.06"),
    QStringLiteral("16.06.1980"),
    QStringLiteral("17.06.1980|1"),
    QStringLiteral("12.06.1970|1|abc|период не число||||"),
    QStringLiteral(" 14.06.1970|1|0|пробел впереди||||"),
    QStringLiteral("14 .06.1970|1|0|пробел в дне||||"),
    QStringLiteral("g|1|10|Дни рождения|clRed|1|"),
    QStringLiteral("g|2|5|Работа|clBlue|2|"),
    QStringLiteral("g|3|0|Ноль|clGreen|3|"),
    QStringLiteral("g|1|60|дубль id|clRed|1|"),
    QStringLiteral("g|4|30|Работа|clRed|1|"),
    QStringLiteral("10.06.1975|4|0|группа с дублем имени||||"),
    QStringLiteral("g"),
    QStringLiteral("13.06.1975||0|пустой id||||"),
};

// Days around the edge lines: just before and at the year's end, New Year, late February in 2027
// and in the leap year 2028, and days near the June entries.
const QDate kDays[] = {QDate(2026, 12, 25), QDate(2026, 12, 31), QDate(2027, 1, 1), QDate(2027, 2, 26),
                       QDate(2028, 2, 27),  QDate(2027, 2, 28),  QDate(2026, 6, 10), QDate(2026, 6, 15)};

}  // namespace

TEST(ActualEventsScan, GivesWhatTheFullStoreGivesOnEdgeFiles)
{
    // The emoji has no Windows-1251 form, so this line goes only into the UTF-8 file.
    QStringList mixedEncodings = kEdgeLines;
    mixedEncodings << QStringLiteral("13.06.1975|1|0|emoji 🎂 вне 1251||||");
    // The third case holds the whole list twice, once joined by bare CR and once by bare LF; the
    // fourth has no final line end; the fifth is a zero-byte file.
    const FileCase cases[] = {
        {"windows-1251", cp1251(kEdgeLines)},
        {"utf-8 with mark", utf8WithMark(mixedEncodings)},
        {"lone CR and LF line ends", encodeWindows1251(kEdgeLines.join(u'\r') + u'\n' + kEdgeLines.join(u'\n'))},
        {"no line end at the end", encodeWindows1251(kEdgeLines.join(QStringLiteral("\r\n")))},
        {"empty", QByteArray()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    for (const FileCase& c : cases) {
        // Each of the 5 images is checked on all 8 days, 40 comparisons, with the same path
        // overwritten each time.
        test::writeBytes(path, c.bytes);
        for (const QDate& day : kDays) {
            SCOPED_TRACE(std::string(c.name) + " on " + day.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(scanned(path, day), fullStore(path, day));
        }
    }
    // Clears the clock state that the resets to fixed days may have left behind, so later tests
    // start from Clock::reset's default.
    Clock::reset();
}

TEST(ActualEventsScan, GivesWhatTheFullStoreGivesOnGeneratedFiles)
{
    // The fixed seed makes the 20 generated files the same on every run, so a failing file can be
    // reproduced.
    QRandomGenerator random(2026);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    int actualSeen = 0;
    for (int file = 0; file < 20; ++file) {
        QStringList lines;
        // 1 to 5 groups; event lines take group ids 0 to groups + 1 and group lines ids 0 to
        // groups, so some events name no defined group and some ids repeat.
        const int groups = int(random.bounded(1, 6));
        for (int i = 0; i < 300; ++i) {
            // Dates come from the leap year 2000 (offsets 0 to 365, so 29 February can occur); the
            // year written is 1910 to 1998, and one event in five gets its own period from -3 to
            // 19, the rest 0.
            const QDate date = QDate(2000, 1, 1).addDays(random.bounded(366));
            lines << QStringLiteral("%1.19%2|%3|%4|событие %5||||")
                         .arg(date.toString(QStringLiteral("dd.MM")))
                         .arg(random.bounded(10, 99))
                         .arg(random.bounded(groups + 2))
                         .arg(random.bounded(5) == 0 ? int(random.bounded(-3, 20)) : 0)
                         .arg(i);
            // About one line in 40 adds a group line with a period of 0 to 39.
            if (random.bounded(40) == 0)
                lines << QStringLiteral("g|%1|%2|Группа %1|clRed|1|").arg(random.bounded(groups + 1)).arg(random.bounded(40));
        }
        test::writeBytes(path, cp1251(lines));
        // The checked day falls within 730 days from 1 January 2026.
        const QDate day = QDate(2026, 1, 1).addDays(random.bounded(730));
        SCOPED_TRACE(file);
        const QStringList expected = fullStore(path, day);
        actualSeen += int(expected.size());
        EXPECT_EQ(scanned(path, day), expected);
    }
    EXPECT_GT(actualSeen, 100);  // the files do exercise the selection
    Clock::reset();
}

// A path that cannot be opened gives readable false and no actual events, and no groups are
// loaded.
TEST(ActualEventsScan, MissingFileIsUnreadableAndEmpty)
{
    test::resetModel();
    const ActualEventsScan scan = scanActualEvents(QStringLiteral("/nonexistent/events.txt"), QDate(2026, 3, 10));
    EXPECT_FALSE(scan.readable);
    EXPECT_TRUE(scan.actual.empty());
    EXPECT_TRUE(Groups.GroupsList.empty());
}
