// datelark export ics and import ics, and the exported calendar read by a real calendar parser
// (python3-icalendar with dateutil): on every day tried, its alarm windows hold exactly the events
// datelark upcoming lists.

#include "companion_run.h"
#include "platform/text_file.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;
using datelark::test::CompanionRun;

namespace {

// Fixed interpreter path; parserAvailable probes it before the calendar test runs.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Lines of the events file: "g|" lines define groups and the other fourteen are events. They cover
// a leap day with and without a year, a yearless date, a future year, group 3, group id 9 with no
// group line, period 400, a long text holding a backslash, and "5 марта", which the export skips
// as having no date.
const QStringList kEvents = {
    QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
    QStringLiteral("g|2|0|Работа|clNavy|4|"),
    QStringLiteral("g|3|-1|Скрытые|clGreen|1|"),
    QStringLiteral("29.02.1980|1|0|Високосный, день рождения; тест|||"),
    QStringLiteral("28.02.1990|1|0|Двадцать восьмое февраля|||"),
    QStringLiteral("01.03.1985|1|2|Первое марта|||"),
    QStringLiteral("31.12.2000|2|0|Новый год на работе|||"),
    QStringLiteral("02.01.1970|1|5|Второе января|||"),
    QStringLiteral("05.01|1|10|Без года, пятое января|||"),
    QStringLiteral("29.02|1|3|Високосный без года|||"),
    QStringLiteral("27.02.2031|1|0|Будущий год|||"),
    QStringLiteral("10.06.1999|3|0|Никогда не показывается|||"),
    QStringLiteral("11.06.1999|3|2|Своя неделя в скрытой группе|||"),
    QStringLiteral("20.06.1988|9|0|Группы нет|||"),
    QStringLiteral("01.07.1990|1|400|Всегда|||"),
    QStringLiteral("25.12.1975|1|0|") + QString(40, QChar(u'ж')) + QStringLiteral(" \\ длинное|||"),
    QStringLiteral("5 марта|1|0|Без даты|||"),
};

// Before the turn of the year, on it, on 28 February of a common and of a leap year, on 29
// February and on the days after.
const QStringList kDays = {
    QStringLiteral("2026-03-10"), QStringLiteral("2026-06-10"), QStringLiteral("2026-12-24"),
    QStringLiteral("2026-12-31"), QStringLiteral("2027-01-01"), QStringLiteral("2027-01-02"),
    QStringLiteral("2027-02-26"), QStringLiteral("2027-02-28"), QStringLiteral("2027-03-01"),
    QStringLiteral("2028-02-27"), QStringLiteral("2028-02-28"), QStringLiteral("2028-02-29"),
    QStringLiteral("2028-03-01"),
};

// Each test writes kEvents into a fresh temporary directory, and every companion run is pointed at
// that file.
class IcsCompanionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eventsFile = dir.filePath(QStringLiteral("events.txt"));
        // If the write fails, the test stops before any run.
        ASSERT_TRUE(writeTextFileAtomically(eventsFile, kEvents));
    }
    // arguments is taken by value, so appending --file and the events path changes only this copy.
    // Every run is given the same fixed day, 2026-03-10.
    CompanionRun run(QStringList arguments) const
    {
        return test::companion(arguments << QStringLiteral("--file") << eventsFile, "2026-03-10");
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString eventsFile;
};

// Imports both modules in a child interpreter and waits up to 30 s. Only a normal exit with code 0
// counts, so a missing interpreter or module makes the test skip.
bool parserAvailable()
{
    QProcess probe;
    probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import icalendar, dateutil")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace

TEST_F(IcsCompanionTest, CalendarParserRemindsOfTheEventsUpcomingListsOnEveryDay)
{
    if (!parserAvailable())
        GTEST_SKIP() << "python3-icalendar and python3-dateutil are not installed (scripts/install-deps)";
    // "list" has no extension, and the file appears as list.ics.
    const CompanionRun exported = run({QStringLiteral("export"), QStringLiteral("ics"), path(QStringLiteral("list"))});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // 13 saved plus 1 skipped accounts for all 14 event lines; group lines are not counted.
    EXPECT_EQ(exported.out, QStringLiteral("Сохранено событий: 13\nПропущено событий без даты: 1\n"));
    const QString ics = path(QStringLiteral("list.ics"));
    ASSERT_TRUE(QFile::exists(ics));

    QProcess parser;
    // The script receives the file and all the days. Each line it prints must hold three
    // tab-separated fields, the first being a day from kDays.
    parser.start(kPython, QStringList{test::dataFile(QStringLiteral("import_export/ics_alarm_days.py")), ics} + kDays);
    ASSERT_TRUE(parser.waitForFinished(60000));
    ASSERT_EQ(parser.exitCode(), 0) << parser.readAllStandardError().toStdString();
    QMap<QString, QSet<QString>> fromCalendar;
    for (const QString& line : QString::fromUtf8(parser.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        // Fields 2 and 3 are kept joined by a tab, the same shape built from the upcoming output
        // below, so the sets compare directly.
        fromCalendar[fields[0]].insert(fields[1] + u'\t' + fields[2]);
    }

    int listed = 0;
    for (const QString& day : kDays) {
        SCOPED_TRACE(day.toStdString());
        // Each day is asked for separately with --date.
        const CompanionRun upcoming = run({QStringLiteral("upcoming"), QStringLiteral("--tsv"), QStringLiteral("--date"), day});
        ASSERT_EQ(upcoming.exitCode, 0);
        QSet<QString> fromUpcoming;
        for (const QString& line : upcoming.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            // Only the first and last columns of a TSV row are kept, matching the two fields the
            // script prints.
            fromUpcoming.insert(fields.first() + u'\t' + fields.last());
        }
        listed += int(fromUpcoming.size());
        // A day missing from the script's output compares as an empty set, so upcoming must list
        // nothing for it either.
        EXPECT_EQ(fromCalendar.value(day), fromUpcoming);
    }
    // Guards against both sides being empty, which would match trivially.
    EXPECT_GT(listed, 30) << "the days tried show plenty of events";
}

TEST_F(IcsCompanionTest, ImportTakesYearlyEventsIntoTheGroupAndCountsTheOthers)
{
    const QString calendar = test::dataFile(QStringLiteral("import_export/birthdays_calendar.ics"));
    // Group 2 is one of the groups defined in kEvents.
    const CompanionRun imported =
        run({QStringLiteral("import"), QStringLiteral("ics"), calendar, QStringLiteral("--group"), QStringLiteral("2")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Four events are imported here but three in IcsTest, whose list already holds "Старый
    // знакомый". The three non-yearly events are skipped in both.
    EXPECT_EQ(imported.out, QStringLiteral("Событий импортировано: 4\n"
                                           "Пропущено событий, которые не повторяются ежегодно: 3\n"));
    const TextFileContent saved = readTextFile(eventsFile);
    EXPECT_TRUE(saved.lines.contains(QStringLiteral("12.03.1985|2|3|День рождения Ивана Петровича Сидорова, коллеги по "
                                                    "отделу продаж и старого друга семьи||||")));
    EXPECT_TRUE(saved.lines.contains(QStringLiteral("15.08.1970|2|7|Старый знакомый||||")));

    // Snapshot of the file, used to show that the failed imports leave it byte for byte as it was.
    const QByteArray before = test::readBytes(eventsFile);
    const CompanionRun unknownGroup =
        run({QStringLiteral("import"), QStringLiteral("ics"), calendar, QStringLiteral("--group"), QStringLiteral("77")});
    // An unknown group id fails with exit code 1 and names the id on stderr.
    EXPECT_EQ(unknownGroup.exitCode, 1);
    EXPECT_TRUE(unknownGroup.err.contains(QStringLiteral("77")));
    const CompanionRun missing = run({QStringLiteral("import"), QStringLiteral("ics"), path(QStringLiteral("none.ics"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(test::readBytes(eventsFile), before) << "a failed import leaves the events file as it was";

    // Without --group the same calendar adds nothing, since every summary is already in the file
    // from the first import.
    const CompanionRun noGroup = run({QStringLiteral("import"), QStringLiteral("ics"), calendar});
    EXPECT_EQ(noGroup.exitCode, 0);
    EXPECT_TRUE(noGroup.out.startsWith(QStringLiteral("Событий импортировано: 0\n"))) << "already there";
}
