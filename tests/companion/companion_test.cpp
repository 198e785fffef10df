/*
 * Runs the companion command-line program through companion() and checks its exit codes, standard
 * output and error text against fixture files, a reference service and the in-process event model.
 * Most fixture tests share an events file that SetUp writes from a UTF-8 fixture into the encoding
 * the programs use. The randomised test compares the program's list with what Events, isEvent and
 * ActualEvents select for the same file and day. The exit codes checked are 0 for success, 1 for
 * findings or an unreachable service, and 2 for bad arguments or missing files.
 */
#include "model/events.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "companion_run.h"
#include "scoped_environment.h"
#include "reference_service.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;
using datelark::test::companion;
using datelark::test::CompanionRun;

namespace {

class CompanionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // splitLines turns the fixture's text into lines, and writeTextFileAtomically stores them
        // again so that each test reads a file in the programs' own encoding.
        const QStringList lines =
            splitLines(QString::fromUtf8(test::readBytes(test::dataFile(QStringLiteral("companion_events.utf8.txt")))));
        eventsFile = dir.filePath(QStringLiteral("events.txt"));
        // The fixture is kept in UTF-8 for reading; the programs' files are Windows-1251.
        ASSERT_TRUE(writeTextFileAtomically(eventsFile, QStringList(lines)));
        ASSERT_FALSE(test::readBytes(eventsFile).startsWith("\xEF\xBB\xBF"));
    }
    QTemporaryDir dir;
    QString eventsFile;
};

}  // namespace

// On 12 December 2026 both 12.12 events are due that day (0), in the order they stand in the file.
// 14.12 is 2 days off and 20.12 is 8. 05.01 is 19 days to the year's end plus 5, so 24. The
// columns are days before, stored date, group id, group name, description and, where present, one
// more field.
TEST_F(CompanionTest, UpcomingTsvListsTheActualEventsNearestFirstInFileOrderForTies)
{
    const CompanionRun run = companion({QStringLiteral("upcoming"), QStringLiteral("--file"), eventsFile,
                               QStringLiteral("--date"), QStringLiteral("2026-12-12"), QStringLiteral("--tsv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, QStringLiteral("0\t12.12.1990\t1\tДни рождения\tГодовщина свадьбы\n"
                                      "0\t12.12.1990\t2\tРабота\tСдать отчёт\tв налоговую\n"
                                      "2\t14.12.1980\t1\tДни рождения\tДень рождения Ивана\n"
                                      "8\t20.12.2000\t2\tРабота\tКонференция\n"
                                      "24\t05.01.1985\t1\tДни рождения\tНовый год у Пети\n"));
}

TEST_F(CompanionTest, DateOptionWinsOverDlkTodayWhichWinsOverTheClock)
{
    const QStringList base = {QStringLiteral("upcoming"), QStringLiteral("--file"), eventsFile, QStringLiteral("--tsv")};
    // The second argument gives the day the test name ascribes to the environment. On 10 December
    // the 10.12.1970 event without a group appears at 0, with the id nogroup and an empty group
    // name, and every other event is two days further off than on the 12th.
    const CompanionRun fromEnvironment = companion(base, "2026-12-10");
    EXPECT_EQ(fromEnvironment.out, QStringLiteral("0\t10.12.1970\tnogroup\t\tБез группы\n"
                                                  "2\t12.12.1990\t1\tДни рождения\tГодовщина свадьбы\n"
                                                  "2\t12.12.1990\t2\tРабота\tСдать отчёт\tв налоговую\n"
                                                  "4\t14.12.1980\t1\tДни рождения\tДень рождения Ивана\n"
                                                  "10\t20.12.2000\t2\tРабота\tКонференция\n"
                                                  "26\t05.01.1985\t1\tДни рождения\tНовый год у Пети\n"));
    // With --date also given, its 5 January 2027 wins over the environment's day, and only the
    // event due that day is listed.
    const CompanionRun optionWins = companion(base + QStringList{QStringLiteral("--date"), QStringLiteral("2027-01-05")}, "2026-12-10");
    EXPECT_EQ(optionWins.out, QStringLiteral("0\t05.01.1985\t1\tДни рождения\tНовый год у Пети\n"));
}

TEST_F(CompanionTest, InstallationDirectoryWithAndWithoutEvents)
{
    const QString install = dir.filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Data")));
    // A Data folder without events.txt is no error: the list is empty and the exit code is 0.
    const CompanionRun empty = companion({QStringLiteral("upcoming"), QStringLiteral("--dir"), install, QStringLiteral("--tsv")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, QString());

    ASSERT_TRUE(QFile::copy(eventsFile, install + QStringLiteral("/Data/events.txt")));
    // Without --tsv the output is the table. On 20 December the 12.12 anniversary has passed and
    // the conference is due that day, so one must appear and the other must not.
    const CompanionRun listed = companion({QStringLiteral("upcoming"), QStringLiteral("--dir"), install, QStringLiteral("--date"),
                                  QStringLiteral("2026-12-20")});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.out.contains(QStringLiteral("Конференция"))) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains(QStringLiteral("Годовщина")));
}

TEST_F(CompanionTest, BadArgumentsAndMissingFilesExitWithTwo)
{
    // Each of these fails with code 2, a message on standard error and nothing on standard output:
    // no command, an unknown one, a missing file, --file without its value, a date not in ISO
    // form, --dir together with --file, an unknown option, check without a file, check with a
    // missing one and check with a folder.
    const QList<QStringList> bad = {
        {},
        {QStringLiteral("nonsense")},
        {QStringLiteral("upcoming"), QStringLiteral("--file"), dir.filePath(QStringLiteral("absent.txt"))},
        {QStringLiteral("upcoming"), QStringLiteral("--file")},
        {QStringLiteral("upcoming"), QStringLiteral("--date"), QStringLiteral("31.12.2026")},
        {QStringLiteral("upcoming"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--file"), eventsFile},
        {QStringLiteral("upcoming"), QStringLiteral("--bogus")},
        {QStringLiteral("check")},
        {QStringLiteral("check"), dir.filePath(QStringLiteral("absent.txt"))},
        {QStringLiteral("check"), dir.path()},
    };
    for (const QStringList& arguments : bad) {
        const CompanionRun run = companion(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.out, QString());
    }
    // Help, at the top level or for a command, goes to standard output and exits with 0.
    for (const QStringList& help : QList<QStringList>{{QStringLiteral("--help")},
                                                       {QStringLiteral("upcoming"), QStringLiteral("--help")},
                                                       {QStringLiteral("check"), QStringLiteral("--help")}}) {
        const CompanionRun run = companion(help);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: datelark")));
    }
}

TEST_F(CompanionTest, CheckReportsLinesNotFullyRead)
{
    const CompanionRun findings = companion({QStringLiteral("check"), eventsFile});
    EXPECT_EQ(findings.exitCode, 1);
    EXPECT_TRUE(findings.out.startsWith(QStringLiteral("line 8: date \"1.3\" is too short: never shown;")))
        << findings.out.toStdString();
    EXPECT_TRUE(findings.out.endsWith(QStringLiteral("7 events, 2 groups, 1 lines not fully read\n")));

    // A group, an event and a trailing empty line give no findings: exit 0 and the counts alone,
    // with the empty line counted as neither.
    const QString clean = dir.filePath(QStringLiteral("clean.txt"));
    ASSERT_TRUE(writeTextFileAtomically(clean, {QStringLiteral("g|1|7|Семья|clRed|1|"),
                                                QStringLiteral("05.03.1980|1|0|Мама|||"), QString()}));
    const CompanionRun ok = companion({QStringLiteral("check"), clean});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, QStringLiteral("1 events, 1 groups\n"));
}

TEST(CompanionServiceCommands, SmsCountAndClientIdentity)
{
    // 158 Latin letters and one Cyrillic letter make 159 characters. The Cyrillic letter lowers
    // each part to 67, so 159 needs three parts, since 67 × 2 = 134 is too few.
    const QString latin159WithCyrillicEnd = QString(158, u'a') + QStringLiteral("ж");
    // Each sms-count output is length, parts and characters per part. The padded reminder is 24
    // characters but counts 20, without the two spaces at each end. An empty text takes no part,
    // and 71 Cyrillic letters need two parts of 67.
    const struct {
        QStringList arguments;
        const char* out;
    } cases[] = {
        {{QStringLiteral("sms-count"), latin159WithCyrillicEnd}, "159 3 67\n"},
        {{QStringLiteral("sms-count"), QStringLiteral("  Reminder: Ivan's day  ")}, "20 1 160\n"},
        {{QStringLiteral("sms-count"), QString()}, "0 0 160\n"},
        {{QStringLiteral("sms-count"), QString(71, u'я')}, "71 2 67\n"},
        {{QStringLiteral("hid"), QStringLiteral("--serial"), QStringLiteral("0x1234ABCD")}, "46600-43981\n"},
        {{QStringLiteral("hid"), QStringLiteral("--serial"), QStringLiteral("458752")}, "70000-00000\n"},
        {{QStringLiteral("hid"), QStringLiteral("--serial"), QStringLiteral("4294967295")}, "65535-65535\n"},
    };
    // For hid the expected texts show the serial's upper and lower 16 bits as decimals. 0x1234ABCD
    // gives 4660 and 43981, and 458752 (0x70000) gives 7 and 0. Both are five digits, the first
    // filled with zeros on its right (46600, 70000).
    for (const auto& c : cases) {
        const CompanionRun run = companion(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.out)) << c.arguments.join(u' ').toStdString();
    }
    // Without --serial the machine's own number is used, so only the format can be checked.
    const CompanionRun own = companion({QStringLiteral("hid")});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{5}-\\d{5}\\n$")).match(own.out).hasMatch()) << own.out.toStdString();
    // A value above 32 bits, a negative one, bad hex digits and an empty one are each refused with
    // code 2.
    for (const char* bad : {"4294967296", "-1", "0xZZ", ""}) {
        const CompanionRun run = companion({QStringLiteral("hid"), QStringLiteral("--serial"), QString::fromLatin1(bad)});
        EXPECT_EQ(run.exitCode, 2) << bad;
    }
    EXPECT_EQ(companion({QStringLiteral("sms-count")}).exitCode, 2);
}

TEST(CompanionServiceCommands, AccountAgainstTheReferenceService)
{
    test::ReferenceService service;
    // The reference service starts with a balance of 7 and a price of 75.5, which the account
    // command must report back.
    ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QStringLiteral("7"), QStringLiteral("--price"),
                               QStringLiteral("75.5")}))
        << service.errorString().toStdString();

    // The installation's own service.cfg names the host.
    QTemporaryDir dir;
    const QString install = dir.filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Config")));
    // The staged transport library is linked in as the installation's Dll folder, as
    // TemporaryInstallation does.
    ASSERT_TRUE(QFile::link(QStringLiteral(DATELARK_STAGE_DIR "/Dll"), install + QStringLiteral("/Dll")));
    ASSERT_TRUE(writeTextFileAtomically(install + QStringLiteral("/Config/service.cfg"),
                                        {QStringLiteral("host=") + service.baseUrl(),
                                         QStringLiteral("www=") + service.baseUrl()}));
    const CompanionRun run = companion({QStringLiteral("account"), QStringLiteral("--dir"), install});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Phone and email come out empty; the service was started with neither.
    EXPECT_EQ(run.out, QStringLiteral("phone=\nbalance=7\nprice=75.5\nemail=\n"));

    service.stop();
    // Once the service is stopped, the same command exits with 1 and writes one line on standard
    // error.
    const CompanionRun down = companion({QStringLiteral("account"), QStringLiteral("--dir"), install});
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_EQ(down.err, QStringLiteral("datelark: no answer from the service\n"));
    EXPECT_EQ(down.out, QString());
}

// For generated files and days, the companion lists exactly what the event store selects.
TEST(CompanionUpcoming, ListsExactlyTheActualEventsOfAnyFileAndDay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    // A fixed seed makes the files and days the same on every run, so a failure can be reproduced.
    QRandomGenerator random(2026);
    std::size_t listed = 0;
    for (int round = 0; round < 5; ++round) {
        QStringList lines;
        for (int g = 1; g <= 4; ++g)
            lines << QStringLiteral("g|%1|%2|Группа %1|clRed|%1|").arg(g).arg(random.bounded(0, 15));
        for (int i = 0; i < 300; ++i) {
            // Event dates fall in the 1098 days from 1 January 1980, and about half the lines
            // carry 42 in a later field.
            const QDate date = QDate(1980, 1, 1).addDays(random.bounded(366 * 3));
            lines << QStringLiteral("%1|%2|%3|Событие %4 ё|||%5|")
                         .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                         .arg(random.bounded(1, 6))
                         .arg(random.bounded(3) == 0 ? random.bounded(-2, 20) : 0)
                         .arg(i)
                         .arg(random.bounded(2) ? QStringLiteral("42") : QString());
        }
        ASSERT_TRUE(writeTextFileAtomically(path, lines));
        for (int d = 0; d < 5; ++d) {
            const QDate day = QDate(2026, 1, 1).addDays(random.bounded(365));
            // resetModel empties the lists and pins the clock to the drawn day at noon, so the
            // in-process selection uses the same today the companion gets through --date.
            test::resetModel(day);
            ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
            // Sorting and isEvent fill ActualEvents in the order the expected text follows. Each
            // expected line holds days before, date, group id, group name and description.
            Events.SortEvents(0);
            isEvent();
            listed += ActualEvents.EventsList.size();
            QString expected;
            for (const auto& e : ActualEvents.EventsList)
                expected += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                                .arg(e->DayBefore)
                                .arg(e->EventDate, e->EventGroup, e->GetGroupName(), e->EventDescription);
            const CompanionRun run = companion({QStringLiteral("upcoming"), QStringLiteral("--file"), path,
                                                QStringLiteral("--date"), day.toString(Qt::ISODate),
                                                QStringLiteral("--tsv")});
            ASSERT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out, expected) << "round " << round << " day " << day.toString(Qt::ISODate).toStdString();
        }
    }
    // The count makes sure the comparisons did not all pass on two empty lists.
    EXPECT_GT(listed, 20u);  // the days drawn do show events
    // resetModel pinned the clock, so it is released here for the tests that follow.
    Clock::reset();
}

TEST_F(CompanionTest, RegisterRecordsTheInstallationFolderInTheUsersRegistryFile)
{
    QTemporaryDir config;
    // XDG_CONFIG_HOME points the per-user registry file into a temporary folder. It is unset right
    // after both runs, before any check.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const CompanionRun run = companion({QStringLiteral("register"), dir.path()});
    const CompanionRun missing = companion({QStringLiteral("register"), dir.filePath(QStringLiteral("none"))});
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = QString::fromUtf8(test::readBytes(config.filePath(QStringLiteral("Lumaris/registry.ini"))));
    // The folder is stored in quotes as the @ value under the section the expectation names.
    EXPECT_TRUE(text.contains(QStringLiteral("[Software\\Lumaris\\DLK]\n@=\"") + dir.path() + u'"')) << text.toStdString();
    // A folder that does not exist is refused with code 2.
    EXPECT_EQ(missing.exitCode, 2);
}

TEST_F(CompanionTest, AgesAddTheNumberEachEventReachesToTheTableButNotToTsv)
{
    const QStringList base = {QStringLiteral("upcoming"), QStringLiteral("--file"), eventsFile, QStringLiteral("--date"),
                              QStringLiteral("2026-12-12")};
    // With --ages the table adds the number each event reaches. 1990 to 2026 gives 36 and 1980 to
    // 2026 gives 46. The 05.01.1985 event reaches 42 on 5 January 2027.
    const CompanionRun table = companion(base + QStringList{QStringLiteral("--ages")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("   0  12.12   36  Дни рождения          Годовщина свадьбы"));
    EXPECT_EQ(lines[2], QStringLiteral("   2  14.12   46  Дни рождения          День рождения Ивана"));
    // Reached on its day next year, not this one.
    EXPECT_EQ(lines[4], QStringLiteral("  24  05.01   42  Дни рождения          Новый год у Пети"));

    const CompanionRun tsv = companion(base + QStringList{QStringLiteral("--tsv"), QStringLiteral("--ages")});
    // TSV output is the same with or without --ages.
    EXPECT_EQ(tsv.out, companion(base + QStringList{QStringLiteral("--tsv")}).out);
}

TEST_F(CompanionTest, PathsAndEventsOfASystemInstallationAreEachUsersOwn)
{
    // A system installation as the package lays it out, and two users' homes.
    const QString install = dir.filePath(QStringLiteral("usr-lib-datelark"));
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Config")));
    // The installation's default.cfg is written with CRLF line endings, and paths only reports
    // where it lies.
    test::writeBytes(install + QStringLiteral("/Config/default.cfg"), "N=20\r\n");
    QTemporaryDir first;
    QTemporaryDir second;
    test::ScopedEnvironment environment;
    // runAs gives each user their own data and config folders through the XDG variables and fixes
    // the day at 23 December 2026.
    const auto runAs = [&](const QTemporaryDir& home, const QStringList& arguments) {
        environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        environment.set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        return companion(arguments, "2026-12-23");
    };
    const QStringList paths = {QStringLiteral("paths"), QStringLiteral("--dir"), install};

    // Not yet a system one: the files are the installation's, as always.
    CompanionRun run = runAs(first, paths);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("installation: %1\nevents: %1/Data/events.txt\nsettings: %1/Config/default.cfg\n").arg(install));

    // An empty system-installation file marks the folder as a system installation. From then on,
    // the events and settings paths move into the user's XDG folders under datelark.
    test::writeBytes(install + QStringLiteral("/system-installation"), {});
    run = runAs(first, paths);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("installation: %1\nevents: %2/data/datelark/events.txt\nsettings: %2/config/datelark/default.cfg\n")
                           .arg(install, first.path()));
    EXPECT_FALSE(QFileInfo::exists(first.filePath(QStringLiteral("data"))));  // asking creates nothing

    // An import lands in the user's own events file; the other user and the installation see none of it.
    const QStringList import = {QStringLiteral("import"), QStringLiteral("mnl"),
                                test::dataFile(QStringLiteral("import_export/mindlet.txt")), QStringLiteral("--dir"), install};
    // Importing the mnl file writes into the first user's events file only. The installation's
    // Data folder gets no events.txt, and the second user lists nothing.
    run = runAs(first, import);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(first.filePath(QStringLiteral("data/datelark/events.txt"))).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/Data/events.txt")));
    const QStringList upcoming = {QStringLiteral("upcoming"), QStringLiteral("--dir"), install, QStringLiteral("--tsv")};
    EXPECT_FALSE(runAs(first, upcoming).out.isEmpty());
    run = runAs(second, upcoming);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QString());
    // paths refuses an extra argument with code 2.
    EXPECT_EQ(runAs(second, {QStringLiteral("paths"), QStringLiteral("extra")}).exitCode, 2);
}
