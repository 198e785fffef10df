/*
 * Runs the companion's command line with the given arguments and checks its exit code, its printed
 * report and the bytes of the events file afterwards. Each test gets a fresh temporary folder
 * holding an events file with one group and two events under it. The fixture keeps that file's
 * original bytes, so any test can assert that a command left it untouched. withFile points a
 * command at that file, while tests that use --dir or their own --file build the argument list
 * themselves. Failures split into exit code 1 for files that cannot be read or written and 2 for
 * malformed arguments.
 */
#include "companion_run.h"
#include "platform/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;
using datelark::test::CompanionRun;

namespace {

// Passes the same fixed second argument on every run, so the tests only spell out the command-line
// arguments.
CompanionRun companion(const QStringList& arguments)
{
    return test::companion(arguments, "2026-03-10");
}

class CompanionExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Group 5, the value the import tests pass as --group, with two events under it; the
        // second description holds a comma, which the Excel import later expects back as a full
        // stop.
        eventsFile = dir.filePath(QStringLiteral("events.txt"));
        ASSERT_TRUE(writeTextFileAtomically(eventsFile, {QStringLiteral("g|5|3|Друзья|clRed|1|"),
                                                         QStringLiteral("12.03.1980|5|0|Иван|ivan@example.ru|9031112233||"),
                                                         QStringLiteral("01.09.2001|5|0|Школа, первый класс|||")}));
        // Kept so any test can compare the file byte for byte after a command that must not change
        // it.
        original = test::readBytes(eventsFile);
    }
    // Takes the list by value and appends --file with the fixture's events file, so the caller's
    // list is not changed.
    QStringList withFile(QStringList arguments) const { return arguments << QStringLiteral("--file") << eventsFile; }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString eventsFile;
    QByteArray original;
};

}  // namespace

TEST_F(CompanionExchangeTest, HelpListsTheForms)
{
    const CompanionRun help = companion({QStringLiteral("import"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // Each form is checked only as a substring of stdout, so the rest of the help text may change
    // freely.
    for (const char* form : {"import excel FILE --sheet N --date COL --event COL", "import vcard FILE", "import mnl FILE", "--group GROUPID"})
        EXPECT_TRUE(help.out.contains(QLatin1String(form))) << form;
    const CompanionRun exportHelp = companion({QStringLiteral("export"), QStringLiteral("--help")});
    EXPECT_TRUE(exportHelp.out.contains(QStringLiteral("export excel FILE")));
    EXPECT_TRUE(exportHelp.out.contains(QStringLiteral("export vcard FILE")));
    // The top-level help must at least mention the import command.
    EXPECT_TRUE(companion({QStringLiteral("--help")}).out.contains(QStringLiteral("import")));
}

TEST_F(CompanionExchangeTest, ExcelExportThenImportIntoAGroup)
{
    // The target is given without an extension; the expected report shows list.xlsx, so the export
    // adds it.
    const CompanionRun exported = companion(withFile({QStringLiteral("export"), QStringLiteral("excel"), path(QStringLiteral("list"))}));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Two events are reported saved from a file of three lines, so the group line is not counted
    // as an event.
    EXPECT_EQ(exported.out, QStringLiteral("Результаты сохранения:\nв файл: \"") + path(QStringLiteral("list.xlsx"))
                                + QStringLiteral("\"\nсохранено событий: 2.\n"));
    EXPECT_EQ(test::readBytes(eventsFile), original) << "the export does not write the events file";

    // The date column is given as lowercase 'a' and still accepted; the columns A to D are read in
    // the layout the export has just written.
    const CompanionRun imported = companion(withFile({QStringLiteral("import"), QStringLiteral("excel"), path(QStringLiteral("list.xlsx")),
                                             QStringLiteral("--sheet"), QStringLiteral("1"), QStringLiteral("--date"),
                                             QStringLiteral("a"), QStringLiteral("--event"), QStringLiteral("B"),
                                             QStringLiteral("--email"), QStringLiteral("C"), QStringLiteral("--phone"),
                                             QStringLiteral("D"), QStringLiteral("--group"), QStringLiteral("5")}));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("Количество загруженных событий: 2\n"));
    const QStringList lines = splitLines(decodeText(test::readBytes(eventsFile)));
    // Commas arrive as full stops, as in the dialog; no duplicate check for workbooks.
    EXPECT_EQ(lines.filter(QStringLiteral("|Иван|")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Школа. первый класс")).size(), 1);

    // Dates are now read from column B, which the first import took as the event text, so no row
    // yields a date: nothing is loaded, and the report adds a line counting rows skipped for that
    // reason.
    const CompanionRun skipped = companion(withFile({QStringLiteral("import"), QStringLiteral("excel"), path(QStringLiteral("list.xlsx")),
                                            QStringLiteral("--date"), QStringLiteral("B"), QStringLiteral("--event"),
                                            QStringLiteral("A"), QStringLiteral("--skip"), QStringLiteral("1"),
                                            QStringLiteral("--group"), QStringLiteral("5")}));
    EXPECT_EQ(skipped.exitCode, 0);
    EXPECT_EQ(skipped.out, QStringLiteral("Количество загруженных событий: 0\nПропущено строк без распознаваемой даты: 1\n"));
}

TEST_F(CompanionExchangeTest, VCardAndMindletIntoAnInstallation)
{
    const QString install = path(QStringLiteral("install"));
    // The installation's Data folder is made up front; the imports' events file is read back from
    // it below.
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Data")));
    // Here --dir comes after the file and in the mnl run before it, so both orders are accepted.
    const CompanionRun cards = companion({QStringLiteral("import"), QStringLiteral("vcard"),
                                 test::dataFile(QStringLiteral("import_export/outlook_21_qp_cp1251.vcf")), QStringLiteral("--dir"),
                                 install});
    ASSERT_EQ(cards.exitCode, 0) << cards.err.toStdString();
    EXPECT_EQ(cards.out, QStringLiteral("Контактов импортировано: 2\n"));
    const CompanionRun mnl = companion({QStringLiteral("import"), QStringLiteral("mnl"), QStringLiteral("--dir"), install,
                               test::dataFile(QStringLiteral("import_export/mindlet.txt"))});
    ASSERT_EQ(mnl.exitCode, 0) << mnl.err.toStdString();
    EXPECT_EQ(mnl.out, QStringLiteral("Событий импортировано: 7\n"));
    // Searched as Windows-1251 bytes, the encoding the saved events file is expected to use.
    const QByteArray saved = test::readBytes(install + QStringLiteral("/Data/events.txt"));
    EXPECT_TRUE(saved.contains(encodeWindows1251(QStringLiteral("Иван Петров"))));
    // mid(1) drops the leading bar, so the match may start at the first field of a line.
    EXPECT_TRUE(saved.contains(encodeWindows1251(QStringLiteral("|3102|01|2|Неправильная дата|").mid(1))));

    // Importing the same file again adds nothing, since each of its events is already present.
    const CompanionRun again = companion({QStringLiteral("import"), QStringLiteral("mnl"),
                                 test::dataFile(QStringLiteral("import_export/mindlet.txt")), QStringLiteral("--dir"), install});
    EXPECT_EQ(again.out, QStringLiteral("Событий импортировано: 0\n"));

    // 9 is the 2 imported contacts plus the 7 mindlet events; the .vcf extension is added as with
    // the Excel export.
    const CompanionRun exported = companion({QStringLiteral("export"), QStringLiteral("vcard"), path(QStringLiteral("all")),
                                    QStringLiteral("--dir"), install});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out, QStringLiteral("Сохранено событий: 9\n"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("all.vcf"))));
}

// Description, date and phone of every event line of an events file, in file order.
static QStringList eventsWithPhones(const QString& eventsPath)
{
    QStringList out;
    for (const QString& line : splitLines(decodeText(test::readBytes(eventsPath)))) {
        const QStringList fields = line.split(u'|');
        if (fields.size() >= 6 && !line.startsWith(u'g'))
            out.append(fields[3] + u'|' + fields[0] + u'|' + fields[5]);
    }
    return out;
}

TEST_F(CompanionExchangeTest, PhonesSurviveRoundTripsIntoAnEmptyEventsFile)
{
    const QString source = path(QStringLiteral("source.txt"));
    ASSERT_TRUE(writeTextFileAtomically(source, {QStringLiteral("g|5|3|Друзья|clRed|1|"),
                                                 QStringLiteral("12.03.1980|5|0|Иван|ivan@example.ru|9031112233||"),
                                                 QStringLiteral("01.09.2001|5|0|Школа|||"),
                                                 QStringLiteral("31.12|5|0|Новый год у Оли|olga@example.ru|9160000000||"),
                                                 QStringLiteral("29.02.2000|5|0|Високосный|x@example.ru|9990001122||")}));
    // Four events: a full date with email and phone, one without either, a year-less date and a
    // leap day.
    const QStringList expected = eventsWithPhones(source);
    ASSERT_EQ(expected.size(), 4);

    // Through a workbook: into an events file that holds only the group.
    const CompanionRun exported = companion({QStringLiteral("export"), QStringLiteral("excel"), path(QStringLiteral("trip.xlsx")),
                                             QStringLiteral("--file"), source});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QString fromWorkbook = path(QStringLiteral("from-workbook.txt"));
    // Only group 5 is in the target, so the import with --group 5 has a group to join; the
    // comparison also expects the source's event order.
    ASSERT_TRUE(writeTextFileAtomically(fromWorkbook, {QStringLiteral("g|5|3|Друзья|clRed|1|")}));
    const CompanionRun imported = companion({QStringLiteral("import"), QStringLiteral("excel"), path(QStringLiteral("trip.xlsx")),
                                             QStringLiteral("--date"), QStringLiteral("A"), QStringLiteral("--event"),
                                             QStringLiteral("B"), QStringLiteral("--email"), QStringLiteral("C"),
                                             QStringLiteral("--phone"), QStringLiteral("D"), QStringLiteral("--group"),
                                             QStringLiteral("5"), QStringLiteral("--file"), fromWorkbook});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(eventsWithPhones(fromWorkbook), expected);

    // Through an address book file: into an events file that does not exist yet.
    const CompanionRun cards = companion({QStringLiteral("export"), QStringLiteral("vcard"), path(QStringLiteral("trip.vcf")),
                                          QStringLiteral("--file"), source});
    ASSERT_EQ(cards.exitCode, 0) << cards.err.toStdString();
    // No file is written here beforehand, so the vCard import has to create it.
    const QString fromCards = path(QStringLiteral("from-cards.txt"));
    const CompanionRun back = companion({QStringLiteral("import"), QStringLiteral("vcard"), path(QStringLiteral("trip.vcf")),
                                         QStringLiteral("--file"), fromCards});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    // All four come back, including the event with neither email nor phone.
    EXPECT_EQ(back.out, QStringLiteral("Контактов импортировано: 4\n"));
    EXPECT_EQ(eventsWithPhones(fromCards), expected) << "phones and dates come back; cards carry no group";
}

// Each failing command must print nothing on stdout, start stderr with the 'datelark: ' prefix and
// leave the events file byte-identical.
TEST_F(CompanionExchangeTest, UnreadableFilesExitWithOneAndTouchNothing)
{
    const QString junk = path(QStringLiteral("junk.xlsx"));
    test::writeBytes(junk, "not a workbook");
    const QString absent = path(QStringLiteral("absent"));
    const QStringList excel = {QStringLiteral("--date"), QStringLiteral("A"), QStringLiteral("--event"), QStringLiteral("B"),
                               QStringLiteral("--group"), QStringLiteral("5")};
    // A missing file, a folder given as a card file, a file that is not a workbook, a group absent
    // from the events file, and export targets in missing folders or over the junk file.
    const QList<QStringList> failing = {
        {QStringLiteral("import"), QStringLiteral("vcard"), absent},
        {QStringLiteral("import"), QStringLiteral("vcard"), dir.path()},
        {QStringLiteral("import"), QStringLiteral("mnl"), absent},
        QStringList{QStringLiteral("import"), QStringLiteral("excel"), absent} + excel,
        QStringList{QStringLiteral("import"), QStringLiteral("excel"), junk} + excel,
        {QStringLiteral("import"), QStringLiteral("excel"), junk, QStringLiteral("--date"), QStringLiteral("A"),
         QStringLiteral("--event"), QStringLiteral("B"), QStringLiteral("--group"), QStringLiteral("404")},
        {QStringLiteral("export"), QStringLiteral("excel"), path(QStringLiteral("no/such/dir/x.xlsx"))},
        {QStringLiteral("export"), QStringLiteral("excel"), junk},
        {QStringLiteral("export"), QStringLiteral("vcard"), path(QStringLiteral("no/such/dir/x.vcf"))},
    };
    for (const QStringList& arguments : failing) {
        const CompanionRun run = companion(withFile(arguments));
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("datelark: "))) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(test::readBytes(eventsFile), original) << arguments.join(u' ').toStdString();
    }
    // The failed export aimed at junk.xlsx leaves its old bytes in place.
    EXPECT_EQ(test::readBytes(junk), QByteArray("not a workbook"));
}

TEST_F(CompanionExchangeTest, BadArgumentsExitWithTwo)
{
    // No format, an unknown format, a missing or extra file argument, excel without --event,
    // column L, --sheet 0, --skip -1, and --dir alongside the --file that withFile appends.
    const QList<QStringList> bad = {
        {QStringLiteral("import")},
        {QStringLiteral("import"), QStringLiteral("ods"), QStringLiteral("x")},
        {QStringLiteral("import"), QStringLiteral("vcard")},
        {QStringLiteral("import"), QStringLiteral("vcard"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("import"), QStringLiteral("excel"), QStringLiteral("x.xlsx"), QStringLiteral("--date"), QStringLiteral("A")},
        {QStringLiteral("import"), QStringLiteral("excel"), QStringLiteral("x.xlsx"), QStringLiteral("--date"), QStringLiteral("L"),
         QStringLiteral("--event"), QStringLiteral("B"), QStringLiteral("--group"), QStringLiteral("5")},
        {QStringLiteral("import"), QStringLiteral("excel"), QStringLiteral("x.xlsx"), QStringLiteral("--date"), QStringLiteral("A"),
         QStringLiteral("--event"), QStringLiteral("B"), QStringLiteral("--group"), QStringLiteral("5"), QStringLiteral("--sheet"),
         QStringLiteral("0")},
        {QStringLiteral("import"), QStringLiteral("excel"), QStringLiteral("x.xlsx"), QStringLiteral("--date"), QStringLiteral("A"),
         QStringLiteral("--event"), QStringLiteral("B"), QStringLiteral("--group"), QStringLiteral("5"), QStringLiteral("--skip"),
         QStringLiteral("-1")},
        {QStringLiteral("export"), QStringLiteral("vcard"), QStringLiteral("x"), QStringLiteral("--dir"), QStringLiteral("/d")},
    };
    for (const QStringList& arguments : bad) {
        const CompanionRun run = companion(withFile(arguments));
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        // Each rejected command leaves the events file byte-identical.
        EXPECT_EQ(test::readBytes(eventsFile), original);
    }
}
