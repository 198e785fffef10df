/*
 * Tests the workbook export and import of the events list from end to end. Events are written with
 * exportToExcel or SaveAsExcel, then read back through the spreadsheet component or through
 * TExcelDoc and readExcelRows, and compared cell by cell or event by event. Test workbooks are
 * built with MadeWorkbook or taken from data files. Some tests also convert files with LibreOffice
 * when soffice is on the search path and skip that part when it is not. Report texts are checked
 * as lines of "number=text": 0 stands before result lines and 255 before lines about files or rows
 * that were not handled.
 */
#include "import_export/excel_doc.h"
#include "import_export/excel_export.h"
#include "import_export/excel_import.h"
#include "made_workbook.h"
#include "test_events.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;
namespace ss = datelark::spreadsheet;

namespace {


// Counts days from 30 December 1899, which is the serial number a spreadsheet stores for a date: 1
// January 1900 gives 2, and 25 December 1990 gives 33232.
double serial(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// The texts of a worksheet's cells rows x columns, read through the component.
QList<QStringList> sheetTexts(const QString& path, int sheet, int rows, int columns)
{
    ss::Application app;
    ss::Workbook* book = app.workbooks().open(path, 0, true);
    QList<QStringList> out;
    // A workbook that does not open, or a sheet number past the last one, gives an empty list
    // rather than a partial one. Sheets, rows and columns all count from 1.
    if (!book || !book->worksheets().item(sheet))
        return out;
    ss::Worksheet* ws = book->worksheets().item(sheet);
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row.append(ws->cells(r, c).value().value_or(QStringLiteral("<unreadable>")));
        out.append(row);
    }
    return out;
}

QString soffice()
{
    // Empty when soffice is not on the search path; the LibreOffice tests skip themselves in that
    // case.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts with LibreOffice into the folder; the converted file's path, empty when it failed.
QString convertWithLibreOffice(const QString& source, const QString& filter, const QString& suffix, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points at the given folder, so the profile LibreOffice sets up for the run is made
    // there and not in the user's home.
    environment.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(environment);
    process.start(soffice(), {QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"),
                              folder + QStringLiteral("/out"), source});
    // Waits at most 120000 ms, two minutes. A conversion still running by then shows up only as a
    // missing output file.
    process.waitForFinished(120000);
    // The output is named after the source without its last suffix. For folder /t, source
    // /t/legacy.xlsx and suffix .xls this gives /t/out/legacy.xls. Success is judged by that file
    // existing, not by the exit code.
    const QString converted = folder + QStringLiteral("/out/") + QFileInfo(source).completeBaseName() + suffix;
    return QFileInfo::exists(converted) ? converted : QString();
}

class ExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Round-tripped events are expected to carry group "77", so this group is put back after
        // every model reset.
        test::resetModel();
        auto group = std::make_shared<TReminderGroup>();
        group->GroupId = QStringLiteral("77");
        group->GroupName = QStringLiteral("Импорт");
        Groups.GroupsList.push_back(group);
    }
    // Quits the spreadsheet application only if this test started it, so an application left open
    // does not carry over into the next test.
    void TearDown() override { ExcelConnection.QuitIfStartedHere(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Opens the workbook as the dialog does and reads it with the mapping: date, e-mail, event,
    // phone as column letters ("" for none) of the sheet.
    ExcelImportResult importColumns(const QString& file, const QStringList& letters, int skip = 0, int sheet = 1)
    {
        TExcelDoc doc;
        doc.Load(file);
        // A load error is reported with the file name but does not stop the import, so the
        // reading's own result is still checked.
        EXPECT_EQ(doc.Error, QString()) << file.toStdString();
        QStringList SL;
        QStringList CL;
        for (const QString& letter : letters) {
            // A field with no column gets "0" in CL and adds no entry to SL.
            if (letter.isEmpty()) {
                CL.append(QStringLiteral("0"));
                continue;
            }
            // Only the first character counts, so the letters A to Z give columns 1 to 26.
            const int column = letter.at(0).unicode() - 'A' + 1;
            SL.append(QString::number(sheet) + u'=' + QString::number(column));
            // CL holds, for each field in order, the 1-based position of its entry in SL. For
            // example, {"A", "", "B", "C"} on sheet 1 gives SL {"1=1", "1=2", "1=3"} and CL {"1",
            // "0", "2", "3"}.
            CL.append(QString::number(SL.size()));
        }
        TExcelUClass holder;
        // Appends to the fixture's Events; the last argument is 0 in every call in these tests.
        return readExcelRows(Events, holder, CL, SL, skip, 0);
    }

    // Each test gets a fresh folder that is removed with the fixture, so file names can repeat
    // between tests.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ExcelTest, ExportNameGetsXlsxUnlessItHoldsXls)
{
    // A new workbook holds .xlsx content, so that is the extension it gets.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"/d/list", "/d/list.xlsx"}, {"/d/list.XLS", "/d/list.XLS.xlsx"}, {"/d/list.xlsx", "/d/list.xlsx"},
                 {"/d/list.xls.bak", "/d/list.xls.bak"}, {"/d/list.xls", "/d/list.xls"}};
    // A name ending in lower-case .xls or .xlsx, or in .xls.bak, is kept as chosen. A bare name or
    // .XLS in capitals gets .xlsx appended.
    for (const auto& c : cases)
        EXPECT_EQ(excelExportFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

TEST_F(ExcelTest, ExportOfThreeEventsIntoANewWorkbookHasExactlyThoseRows)
{
    Events.EventsList = {test::makeEvent(QStringLiteral("25.12.1990"), QStringLiteral("Юбилей, подарок"), QStringLiteral("a@b.ru"),
                               QStringLiteral("89031112233")),
                         test::makeEvent(QStringLiteral("01.01"), QStringLiteral("Новый год")),
                         test::makeEvent(QStringLiteral("08.03.2000"), QStringLiteral("=1+1"), {}, QStringLiteral("+7 900"))};
    const QString file = path(QStringLiteral("new.xls"));
    int lastRow = -1;
    // The callback gets a zero-based row and the total, so for three events the last call reports
    // row 2.
    const FileOutcome outcome = exportToExcel(Events, file, [&](int row, int total) {
        EXPECT_EQ(total, 3);
        lastRow = row;
    });
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(lastRow, 2);
    EXPECT_FALSE(ExcelConnection.Application) << "the application started for the export is quit";
    // Written under exactly the name given; a spreadsheet program opens it by its content.
    EXPECT_TRUE(QFileInfo::exists(file));
    // Reading four rows and five columns also shows that nothing is written below the events or to
    // the right of column D.
    const QList<QStringList> rows = sheetTexts(file, 1, 4, 5);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"25.12.1990", "Юбилей, подарок", "a@b.ru", "89031112233", ""}));
    EXPECT_EQ(rows[1], (QStringList{"01.01", "Новый год", "", "", ""}));
    // The description "=1+1" comes back as its text, not as 2, so descriptions are written as text
    // and not as formulas.
    EXPECT_EQ(rows[2], (QStringList{"08.03.2000", "=1+1", "", "+7 900", ""}));
    EXPECT_EQ(rows[3], (QStringList{"", "", "", "", ""}));
    // SaveAsExcel returns the number of events saved; with a path that cannot be written it
    // returns 0, as the failure test shows.
    EXPECT_EQ(SaveAsExcel(Events, path(QStringLiteral("again.xlsx")), 1), 3);
}

TEST_F(ExcelTest, ExportIntoAnExistingWorkbookKeepsEverythingElse)
{
    const QString file = path(QStringLiteral("book.xlsx"));
    {
        test::MadeWorkbook book(file);
        lxw_worksheet* first = book.addSheet(QStringLiteral("Список"));
        lxw_worksheet* second = book.addSheet(QStringLiteral("Прочее"));
        for (int r = 1; r <= 5; ++r) {
            book.text(first, r, 1, QStringLiteral("old A%1").arg(r));
            book.text(first, r, 5, QStringLiteral("E%1 stays").arg(r));
        }
        book.number(second, 1, 1, 42);
        book.text(second, 2, 2, QStringLiteral("второй лист"));
        ASSERT_TRUE(book.close());
    }
    Events.EventsList = {test::makeEvent(QStringLiteral("12.03.1980"), QStringLiteral("Первое")),
                         test::makeEvent(QStringLiteral("13.03.1980"), QStringLiteral("Второе"))};
    const FileOutcome outcome = exportToExcel(Events, file);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QList<QStringList> first = sheetTexts(file, 1, 4, 5);
    // The events overwrite columns A to D from row 1 on. Column E, and the rows below the events,
    // keep their old texts.
    EXPECT_EQ(first[0], (QStringList{"12.03.1980", "Первое", "", "", "E1 stays"}));
    EXPECT_EQ(first[1], (QStringList{"13.03.1980", "Второе", "", "", "E2 stays"}));
    EXPECT_EQ(first[2], (QStringList{"old A3", "", "", "", "E3 stays"}));
    // The second sheet is read back unchanged, number cell included.
    const QList<QStringList> second = sheetTexts(file, 2, 2, 2);
    EXPECT_EQ(second[0], (QStringList{"42", ""}));
    EXPECT_EQ(second[1], (QStringList{"", "второй лист"}));
}

TEST_F(ExcelTest, FailedExportSaysWhyAndLeavesTheFileWhole)
{
    Events.EventsList = {test::makeEvent(QStringLiteral("12.03.1980"), QStringLiteral("Первое"))};

    const FileOutcome noFolder = exportToExcel(Events, path(QStringLiteral("missing/folder/x.xlsx")));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.count, 0);
    // The report line carries code 255, and the reason follows after the colon.
    EXPECT_TRUE(excelExportReport(QStringLiteral("x"), noFolder).startsWith(QStringLiteral("255=Файл не сохранён: ")));
    EXPECT_EQ(SaveAsExcel(Events, path(QStringLiteral("missing/folder/x.xlsx")), 0), 0);

    const QString notABook = path(QStringLiteral("notes.xls"));
    // A file that is not a workbook must be refused and left byte for byte as it was.
    test::writeBytes(notABook, "just some text\r\n");
    const FileOutcome wrongContent = exportToExcel(Events, notABook);
    EXPECT_FALSE(wrongContent.ok);
    EXPECT_FALSE(wrongContent.error.isEmpty());
    EXPECT_EQ(test::readBytes(notABook), QByteArray("just some text\r\n"));
    EXPECT_FALSE(ExcelConnection.Application) << "nothing is left open after a failure";
    // The outcome here is ok, count and error in that order. A success with three events gives
    // three report lines, each with code 0.
    EXPECT_EQ(excelExportReport(QStringLiteral("/d/x.xls"), {true, 3, {}}),
              QStringLiteral("0=Результаты сохранения:\n0=в файл: \"/d/x.xls\"\n0=сохранено событий: 3."));
}

TEST_F(ExcelTest, LegacyWorkbookIsNotAddedTo)
{
    if (soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString source = path(QStringLiteral("legacy.xlsx"));
    {
        test::MadeWorkbook book(source);
        book.text(book.addSheet(QStringLiteral("Лист1")), 1, 1, QStringLiteral("старое"));
        ASSERT_TRUE(book.close());
    }
    // libxlsxwriter, which sits behind MadeWorkbook, writes only .xlsx, so the Excel 97-2003 file
    // is made by converting with LibreOffice.
    const QString xls = convertWithLibreOffice(source, QStringLiteral("xls"), QStringLiteral(".xls"), dir.path());
    ASSERT_FALSE(xls.isEmpty());
    const QByteArray before = test::readBytes(xls);
    Events.EventsList = {test::makeEvent(QStringLiteral("12.03.1980"), QStringLiteral("Первое"))};
    const FileOutcome outcome = exportToExcel(Events, xls);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(excelExportReport(xls, outcome),
              QStringLiteral("255=Файл формата Excel 97-2003 нельзя дополнить. Выберите другое имя файла"));
    // The refused file keeps its bytes.
    EXPECT_EQ(test::readBytes(xls), before);
    // It is still read for the import.
    Events.Init();
    // After the refusal the same file still opens for reading.
    EXPECT_EQ(sheetTexts(xls, 1, 1, 1).value(0).value(0), QStringLiteral("старое"));
}

TEST_F(ExcelTest, OwnExportOpensInLibreOffice)
{
    if (soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Events.EventsList = {test::makeEvent(QStringLiteral("25.12.1990"), QStringLiteral("Юбилей Маши"), QStringLiteral("m@x.ru"),
                               QStringLiteral("89031112233")),
                         test::makeEvent(QStringLiteral("01.01"), QStringLiteral("Новый год"))};
    const QString file = path(QStringLiteral("export.xls"));
    ASSERT_TRUE(exportToExcel(Events, file).ok);
    // The export is checked through LibreOffice's CSV output by its texts only, so the test shows
    // that LibreOffice reads the cells, whatever their layout.
    const QString csv = convertWithLibreOffice(file, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                                               QStringLiteral(".csv"), dir.path());
    ASSERT_FALSE(csv.isEmpty());
    const QString text = QString::fromUtf8(test::readBytes(csv));
    EXPECT_TRUE(text.contains(QStringLiteral("Юбилей Маши"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("m@x.ru")));
    EXPECT_TRUE(text.contains(QStringLiteral("Новый год")));
}

TEST_F(ExcelTest, ExportThenImportGivesTheEventsBack)
{
    Events.EventsList = {test::makeEvent(QStringLiteral("25.12.1990"), QStringLiteral("Юбилей Маши"), QStringLiteral("m@x.ru"),
                               QStringLiteral("89031112233")),
                         test::makeEvent(QStringLiteral("01.01"), QStringLiteral("Новый год"))};
    const QString file = path(QStringLiteral("trip.xlsx"));
    ASSERT_TRUE(exportToExcel(Events, file).ok);
    Events.Init();
    // Date A, e-mail C, event B, phone D follows the export's column order: A date, B description,
    // C e-mail, D phone.
    const ExcelImportResult result = importColumns(file, {"A", "C", "B", "D"});
    EXPECT_EQ(result.appended, 2);
    EXPECT_EQ(result.skippedUndated, 0);
    ASSERT_EQ(Events.EventsList.size(), 2u);
    const TReminderEvent& e = *Events.EventsList[0];
    EXPECT_EQ(e.EventDate, QStringLiteral("25.12.1990"));
    // The date number must equal the one a new event computes from the same date text.
    EXPECT_EQ(e.EventDateNum, test::makeEvent(e.EventDate, {})->EventDateNum);
    EXPECT_EQ(e.EventDescription, QStringLiteral("Юбилей Маши"));
    EXPECT_EQ(e.Email, QStringLiteral("m@x.ru"));
    // The exported 89031112233 comes back as ten digits, without the leading 8.
    EXPECT_EQ(e.Phone, QStringLiteral("9031112233"));
    // Imported events land in the group set up in SetUp.
    EXPECT_EQ(e.EventGroup, QStringLiteral("77"));
    EXPECT_EQ(Events.EventsList[1]->EventDate, QStringLiteral("01.01"));
    EXPECT_FALSE(ExcelConnection.Application) << "the reading quits the application it started";
}

// The events file's phones as the workbook round trip must give them back: ten digits from 9,
// none, and the other numbers the clean-up keeps.
static QStringList phonesByDescription(const TEvents& events)
{
    QStringList out;
    for (const auto& e : events.EventsList)
        out.append(e->EventDescription + u'=' + e->Phone);
    return out;
}

TEST_F(ExcelTest, PhonesComeBackFromTheExportedWorkbook)
{
    const QStringList phones = {"9031234567", "9160000000", "9990001122", "", "12345678901", "9021112233"};
    for (qsizetype i = 0; i < phones.size(); ++i)
        Events.EventsList.push_back(test::makeEvent(QStringLiteral("%1.04.1980").arg(i + 10), QStringLiteral("Контакт %1").arg(i),
                                                    {}, phones[i]));
    // The expectation is taken from the events as stored, so any clean-up done when an event is
    // made is already in it.
    const QStringList expected = phonesByDescription(Events);
    const QString file = path(QStringLiteral("phones.xlsx"));
    ASSERT_TRUE(exportToExcel(Events, file).ok);

    Events.Init();
    EXPECT_EQ(importColumns(file, {"A", "C", "B", "D"}).appended, int(phones.size()));
    EXPECT_EQ(phonesByDescription(Events), expected);

    // The same workbook after a spreadsheet program opened and saved it.
    if (soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed: the resaved workbook is not checked";
    // The same workbook as LibreOffice writes it back; importing it must give the same phones. The
    // skip above comes after the first half, whose results still count.
    const QString resaved = convertWithLibreOffice(file, QStringLiteral("xlsx"), QStringLiteral(".xlsx"), dir.path());
    ASSERT_FALSE(resaved.isEmpty());
    Events.Init();
    EXPECT_EQ(importColumns(resaved, {"A", "C", "B", "D"}).appended, int(phones.size()));
    EXPECT_EQ(phonesByDescription(Events), expected);
}

TEST_F(ExcelTest, TenDigitPhonesOfASpreadsheetProgramAreKept)
{
    // Typed into LibreOffice Calc: a number cell, spaced and bracketed texts, a city number, a
    // number with its country code, and one digit short.
    Events.Init();
    // Skip 1 passes over the header row, and no e-mail column is mapped.
    const ExcelImportResult result = importColumns(test::dataFile(QStringLiteral("import_export/phones_typed.xlsx")), {"A", "", "B", "C"}, 1);
    EXPECT_EQ(result.appended, 6);
    // The city number and the number one digit short come back empty. The number with its country
    // code keeps its last ten digits.
    EXPECT_EQ(phonesByDescription(Events), (QStringList{"Юбилей Маши=9031234567", "Новый год у Пети=9031234567", "Мама=9160000000",
                                                        "Офис=", "Брат=9123456789", "Соседка="}));
}

TEST_F(ExcelTest, TenDigitPhonesTypedIntoAWorkbookAreKept)
{
    // As people type them: a number cell, spaced and bracketed texts, and the cases that stay empty.
    const QString file = path(QStringLiteral("typed.xlsx"));
    {
        test::MadeWorkbook book(file);
        lxw_worksheet* s = book.addSheet(QStringLiteral("Лист1"));
        // texts[0] is never written, because row 1 gets a number cell instead.
        const QStringList texts = {"", "903 123 45 67", "(916) 000-00-00", "495 123 45 67", "+903 123 45 67"};
        for (int r = 1; r <= int(texts.size()); ++r) {
            // Dates run from 01.05.1990 to 05.05.1990.
            book.text(s, r, 1, QStringLiteral("0%1.05.1990").arg(r));
            book.text(s, r, 2, QStringLiteral("Строка %1").arg(r));
            if (r > 1)
                book.text(s, r, 3, texts[r - 1]);
        }
        // The number cell 9031112233.0 comes back as the ten digits with no decimal part.
        book.number(s, 1, 3, 9031112233.0);
        ASSERT_TRUE(book.close());
    }
    EXPECT_EQ(importColumns(file, {"A", "", "B", "C"}).appended, 5);
    // "495 123 45 67" and "+903 123 45 67" leave no phone.
    EXPECT_EQ(phonesByDescription(Events), (QStringList{"Строка 1=9031112233", "Строка 2=9031234567", "Строка 3=9160000000",
                                                        "Строка 4=", "Строка 5="}));
}

TEST_F(ExcelTest, ImportOfAWorkbookLaidOutByItsOwner)
{
    const QString file = path(QStringLiteral("owner.xlsx"));
    {
        test::MadeWorkbook book(file);
        lxw_worksheet* s = book.addSheet(QStringLiteral("Контакты"));
        lxw_format* date = book.numberFormat(QStringLiteral("dd.mm.yyyy"));
        book.text(s, 1, 1, QStringLiteral("Дата"));
        book.text(s, 1, 2, QStringLiteral("Событие"));
        book.text(s, 1, 3, QStringLiteral("Телефон"));
        // A number cell with a date format, as a spreadsheet stores a date: serial 33232 with
        // format dd.mm.yyyy reads as 25.12.1990.
        book.number(s, 2, 1, serial(QDate(1990, 12, 25)), date);
        book.text(s, 2, 2, QStringLiteral("Юбилей, \"Маша\""));
        // The number 79031112233, with its leading 7, comes back as 9031112233.
        book.number(s, 2, 3, 79031112233.0);
        book.text(s, 3, 1, QStringLiteral("5 марта"));
        book.text(s, 3, 2, QStringLiteral("Непонятная дата"));
        // The spaces around this date are trimmed before it is read.
        book.text(s, 4, 1, QStringLiteral("  07.11.1985 "));
        book.text(s, 4, 2, QStringLiteral("После пропуска"));
        book.number(s, 5, 1, serial(QDate(2001, 6, 1)), date);  // no event text
        book.text(s, 6, 2, QStringLiteral("Без даты"));
        // A date written with commas is read as 15.04.1970.
        book.text(s, 7, 1, QStringLiteral("15,04,1970"));
        book.text(s, 7, 2, QStringLiteral("Запятые"));
        ASSERT_TRUE(book.close());
    }
    // Of these existing events, the one with an empty description is dropped by the import. The
    // other stays ahead of the new ones.
    Events.EventsList = {test::makeEvent(QStringLiteral("01.01.2000"), QString()), test::makeEvent(QStringLiteral("02.01.2000"), QStringLiteral("Старое"))};
    const ExcelImportResult result = importColumns(file, {"A", "", "B", "C"});
    EXPECT_EQ(result.appended, 3);
    EXPECT_EQ(result.skippedUndated, 2) << "the header row and \"5 марта\"";
    // Row 5 has a date and no text, row 6 a text and no date: each is told.
    EXPECT_EQ(excelImportReport(result),
              QStringLiteral("0=Количество загруженных событий: 3\n255=Пропущено строк без распознаваемой даты: 2\n"
                             "255=Пропущено строк без текста события: 1\n255=Пропущено строк без даты: 1"));
    QStringList got;
    for (const auto& e : Events.EventsList)
        got.append(e->EventDate + u'|' + e->EventDescription + u'|' + e->Phone);
    // The description's comma turns into a period and its quotes are removed.
    EXPECT_EQ(got, (QStringList{"02.01.2000|Старое|", "25.12.1990|Юбилей. Маша|9031112233", "07.11.1985|После пропуска|",
                                "15.04.1970|Запятые|"}))
        << "an older event without description is gone after an import";
}

TEST_F(ExcelTest, ReadingStopsAfterTwentyEmptyDatesAndHonoursTheOffset)
{
    const QString file = path(QStringLiteral("runs.xlsx"));
    {
        test::MadeWorkbook book(file);
        lxw_worksheet* s = book.addSheet(QStringLiteral("Лист1"));
        // Rows 31 to 50 stay empty. The twenty empty dates after row 30 end the reading, so rows
        // 51 to 60 are never reached.
        for (int r = 1; r <= 60; ++r) {
            if (r > 30 && r <= 50)
                continue;
            // The day is (r - 1) % 28 + 1 in two digits: row 1 gives 01.03.1990 and row 29 gives
            // 01.03.1990 again, so every date is valid.
            book.text(s, r, 1, QStringLiteral("%1.03.1990").arg((r - 1) % 28 + 1, 2, 10, QChar(u'0')));
            book.text(s, r, 9, QStringLiteral("Событие %1").arg(r));
        }
        // A phone column whose first 20 rows are empty gives no phone at all.
        for (int r = 21; r <= 30; ++r)
            book.text(s, r, 4, QStringLiteral("89031112233"));
        ASSERT_TRUE(book.close());
    }
    // Phone column D is mapped, yet no phone comes back.
    ExcelImportResult result = importColumns(file, {"A", "", "I", "D"});
    EXPECT_EQ(result.appended, 30);
    ASSERT_EQ(Events.EventsList.size(), 30u);
    EXPECT_EQ(Events.EventsList.front()->EventDescription, QStringLiteral("Событие 1"));
    EXPECT_EQ(Events.EventsList.back()->EventDescription, QStringLiteral("Событие 30"));
    for (const auto& e : Events.EventsList)
        EXPECT_EQ(e->Phone, QString());

    Events.Init();
    // Skip 1 leaves out row 1, so rows 2 to 30 give 29 events.
    result = importColumns(file, {"A", "", "I", ""}, 1);
    EXPECT_EQ(result.appended, 29);
    EXPECT_EQ(Events.EventsList.front()->EventDescription, QStringLiteral("Событие 2"));

    Events.Init();
    // With no date column nothing is read, and the report has only the count line.
    result = importColumns(file, {"", "", "I", ""});
    EXPECT_EQ(result.appended, 0) << "no date column, nothing read";
    EXPECT_EQ(excelImportReport(result), QStringLiteral("0=Количество загруженных событий: 0"));
}

TEST_F(ExcelTest, PreviewAndNonEmptyColumns)
{
    const QString file = path(QStringLiteral("preview.xlsx"));
    {
        test::MadeWorkbook book(file);
        lxw_worksheet* first = book.addSheet(QStringLiteral("Первый"));
        lxw_worksheet* second = book.addSheet(QStringLiteral("Второй"));
        book.text(first, 1, 1, QStringLiteral("A1"));
        book.text(first, 10, 2, QStringLiteral("B10"));   // row 10: counts
        book.text(first, 11, 3, QStringLiteral("C11"));   // row 11: does not
        book.text(first, 1, 11, QStringLiteral("K1"));    // K is offered
        book.text(first, 1, 12, QStringLiteral("L1"));    // L never is
        book.number(first, 3, 10, 75.5);
        book.text(second, 2, 3, QStringLiteral("второй C2"));
        ASSERT_TRUE(book.close());
    }
    TExcelDoc doc;
    doc.Init();
    doc.Load(file);
    EXPECT_EQ(doc.Name, file);
    EXPECT_EQ(doc.Error, QString());
    ASSERT_EQ(doc.Tabs.size(), 2u);
    EXPECT_EQ(doc.Tabs[0]->Name, QStringLiteral("Первый"));
    EXPECT_EQ(doc.Tabs[1]->Name, QStringLiteral("Второй"));
    // The preview holds columns A to J, named "1" to "10", and rows 1 to 10. J3's 75.5 shows with
    // a decimal comma.
    ASSERT_EQ(doc.Tabs[0]->Columns.size(), 10u);
    EXPECT_EQ(doc.Tabs[0]->Columns[0]->Name, QStringLiteral("1"));
    EXPECT_EQ(doc.Tabs[0]->Columns[9]->Name, QStringLiteral("10"));
    EXPECT_EQ(doc.Tabs[0]->Columns[0]->Data.size(), 10);
    EXPECT_EQ(doc.Tabs[0]->Columns[0]->Data[0], QStringLiteral("A1"));
    EXPECT_EQ(doc.Tabs[0]->Columns[1]->Data[9], QStringLiteral("B10"));
    EXPECT_EQ(doc.Tabs[0]->Columns[9]->Data[2], QStringLiteral("75,5"));
    EXPECT_EQ(doc.Tabs[1]->Columns[2]->Data[1], QStringLiteral("второй C2"));

    TExcelUClass holder;
    QStringList entries;
    // The scan counts K as column 11 but not L. It leaves out C, whose only text is in row 11, and
    // gives column 3 of sheet 2.
    EXPECT_EQ(listNonEmptyColumns(holder, entries), 5);
    EXPECT_EQ(entries, (QStringList{"1=1", "1=2", "1=10", "1=11", "2=3"}));
    // After the scan the holder's range is K1:K5000.
    EXPECT_EQ(holder.ERange, QStringLiteral("K1:K5000"));
    // Turns a "sheet=column" entry into the text offered for it.
    EXPECT_EQ(columnChoiceText(QStringLiteral("2=3")), QStringLiteral("Лист: 2 Столбец (колонка): 3"));

    // The second sheet's column C read through the mapping "2=3".
    TExcelUClass reader;
    const QStringList SL = {QStringLiteral("2=3"), QStringLiteral("1=1")};
    Events.Init();
    // CL {"1","0","2","0"} maps the date to SL[0], which is sheet 2 column C, and the event to
    // SL[1], which is sheet 1 column A. E-mail and phone stay unmapped.
    readExcelRows(Events, reader, {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0")}, SL, 0, 0);
    // After reading, the reader's range is A1:A50000.
    EXPECT_EQ(reader.ERange, QStringLiteral("A1:A50000"));
    EXPECT_EQ(Events.EventsList.size(), 0u) << "\"второй C2\" is no date";
}

TEST_F(ExcelTest, UnreadableWorkbookLeavesThePreviewEmpty)
{
    const QString junk = path(QStringLiteral("junk.xlsx"));
    // Starts with the zip signature followed by junk, so it looks like an .xlsx but cannot be
    // read.
    test::writeBytes(junk, "PK\x03\x04 broken");
    for (const QString& file : {junk, path(QStringLiteral("absent.xlsx"))}) {
        TExcelDoc doc;
        doc.Load(file);
        EXPECT_TRUE(doc.Tabs.empty());
        EXPECT_FALSE(doc.Error.isEmpty()) << file.toStdString();
        TExcelUClass holder;
        QStringList entries;
        // With no workbook loaded, the column scan returns -1.
        EXPECT_EQ(listNonEmptyColumns(holder, entries), -1);
        // Quits inside the loop, so the second file starts without the first file's application.
        ExcelConnection.QuitIfStartedHere();
    }
}

TEST_F(ExcelTest, WorkbooksOfASpreadsheetProgramImportAlike)
{
    // The same sheet saved by LibreOffice Calc as .xls (Excel 97) and as .xlsx: a header row, date
    // cells in two formats, a date with a time, a text that is no date, numbers as phones, a second
    // sheet.
    for (const char* name : {"spreadsheet/events.xls", "spreadsheet/events.xlsx"}) {
        Events.Init();
        TExcelDoc doc;
        doc.Load(test::dataFile(QString::fromLatin1(name)));
        ASSERT_EQ(doc.Tabs.size(), 2u) << name;
        EXPECT_EQ(doc.Tabs[0]->Name, QStringLiteral("События"));
        EXPECT_EQ(doc.Tabs[1]->Name, QStringLiteral("Справка"));
        TExcelUClass holder;
        QStringList entries;
        EXPECT_EQ(listNonEmptyColumns(holder, entries), 7) << name;
        EXPECT_EQ(entries, (QStringList{"1=1", "1=2", "1=3", "1=4", "1=5", "2=1", "2=2"})) << name;
        // CL indexes entries: the date is entries[0] "1=1" (A), the e-mail entries[2] "1=3" (C),
        // the event entries[1] "1=2" (B), and the phone entries[3] "1=4" (D).
        const ExcelImportResult result = readExcelRows(Events, holder, {"1", "3", "2", "4"}, entries, 0, 0);
        // The two skipped rows are the header row and the text that is no date.
        EXPECT_EQ(result.skippedUndated, 2) << name;
        QStringList got;
        for (const auto& e : Events.EventsList)
            got.append(e->EventDate + u'|' + e->EventDescription + u'|' + e->Email + u'|' + e->Phone);
        // The .xls and .xlsx files must give the same four events in the same order.
        EXPECT_EQ(got, (QStringList{"01.02.1990|День рождения Анны|anna@example.ru|9031112233",
                                    "15.03.2024|Годовщина свадьбы||9161234567",
                                    "31.12.1985|Новый год. праздник||9160000000",
                                    "29.02.2000|Високосный день||"}))
            << name;
    }
}

TEST_F(ExcelTest, FormulaResultsAreImportedAndEverySkippedRowIsCounted)
{
    // Formulas by their cached results, in .xls as in .xlsx; the header, a date before 1900 and a
    // boolean are no dates. LibreOffice keeps no result of a text formula in .xls (row 4), so
    // there that row is one more without a readable date.
    const struct {
        const char* file;
        int appended;
        int undated;
    } cases[] = {{"spreadsheet/formulas.xlsx", 4, 3}, {"spreadsheet/formulas.xls", 3, 4}};
    for (const auto& c : cases) {
        Events.Init();
        // Only the date and event columns are mapped.
        const ExcelImportResult result = importColumns(test::dataFile(QString::fromLatin1(c.file)), {"A", "", "B", ""});
        EXPECT_EQ(result.appended, c.appended) << c.file;
        EXPECT_EQ(result.skippedUndated, c.undated) << c.file;
        QStringList dates;
        for (const auto& e : Events.EventsList)
            dates.append(e->EventDate + u'|' + e->EventDescription);
        EXPECT_TRUE(dates.contains(QStringLiteral("05.03.1980|Формула даты"))) << c.file;
        // The 05.03.1981 row is required only for the .xlsx file; for the .xls file the second
        // condition makes this check pass either way.
        EXPECT_TRUE(dates.contains(QStringLiteral("05.03.1981|Через год")) || QString(c.file).endsWith("xls")) << c.file;
        EXPECT_TRUE(dates.contains(QStringLiteral("01.01.2000|Обычная дата"))) << c.file;
        // No imported date may contain 1900, so the date before 1900 is not turned into some date
        // in 1900.
        EXPECT_FALSE(dates.join(u' ').contains(QStringLiteral("1900"))) << c.file << ": the date before 1900 is not moved";
        EXPECT_EQ(excelImportReport(result), QStringLiteral("0=Количество загруженных событий: %1\n"
                                                            "255=Пропущено строк без распознаваемой даты: %2")
                                                 .arg(c.appended)
                                                 .arg(c.undated))
            << c.file;
    }
}

TEST_F(ExcelTest, RowsLeftOutForAnyReasonAreToldInTheReport)
{
    const QString file = path(QStringLiteral("gaps.xlsx"));
    {
        test::MadeWorkbook book(file, true);
        lxw_worksheet* s = book.addSheet(QStringLiteral("Лист1"));
        book.text(s, 1, 1, QStringLiteral("01.02.1990"));                      // no event text
        book.text(s, 2, 2, QStringLiteral("Без даты"));                        // no date
        book.text(s, 3, 1, QStringLiteral("02.02.1990"));
        book.text(s, 3, 2, QStringLiteral("Полная строка"));
        // After 20 empty dates, three more rows that are never reached.
        for (int r = 24; r <= 26; ++r) {
            book.text(s, r, 1, QStringLiteral("03.02.1990"));
            book.text(s, r, 2, QStringLiteral("После пропуска"));
        }
        ASSERT_TRUE(book.close());
    }
    const ExcelImportResult result = importColumns(file, {"A", "", "B", ""});
    // Only row 3 has both a date and a text.
    EXPECT_EQ(result.appended, 1);
    EXPECT_EQ(excelImportReport(result), QStringLiteral("0=Количество загруженных событий: 1\n"
                                                        "255=Пропущено строк без текста события: 1\n"
                                                        "255=Пропущено строк без даты: 1\n"
                                                        "255=Не прочитано строк после 20 пустых подряд: 3"));
}

TEST_F(ExcelTest, TheLastRowReadIsToldWhenTheSheetGoesOn)
{
    const QString file = path(QStringLiteral("long.xlsx"));
    {
        test::MadeWorkbook book(file, true);
        lxw_worksheet* s = book.addSheet(QStringLiteral("Лист1"));
        // Two rows more than the 50000 that are read.
        for (int r = 1; r <= 50002; ++r) {
            book.text(s, r, 1, QStringLiteral("05.03.1990"));
            book.text(s, r, 2, QStringLiteral("Событие"));
        }
        ASSERT_TRUE(book.close());
    }
    const ExcelImportResult result = importColumns(file, {"A", "", "B", ""});
    EXPECT_EQ(result.appended, 50000);
    EXPECT_EQ(excelImportReport(result),
              QStringLiteral("0=Количество загруженных событий: 50000\n255=Импортированы первые 50000 строк"));
}

TEST_F(ExcelTest, AWorkbookThatIsTooLargeToReadIsSaidSo)
{
    // This data file gives no events.
    const ExcelImportResult result = importColumns(test::dataFile(QStringLiteral("spreadsheet/sheet_entries.xlsx")), {"A", "", "B", ""});
    EXPECT_EQ(result.appended, 0);
    ExcelImportResult tooLarge;
    // A hand-built result shows how tooLarge is reported: the failure text follows 255 with its
    // first letter in capitals.
    tooLarge.tooLarge = true;
    tooLarge.failure = QStringLiteral("файл слишком большой или повреждён");
    EXPECT_EQ(excelImportReport(tooLarge),
              QStringLiteral("0=Количество загруженных событий: 0\n255=Файл слишком большой или повреждён"));

    TExcelDoc doc;
    doc.Load(test::dataFile(QStringLiteral("spreadsheet/endless_rows.xlsx")));
    // Loading the preview of this file fails with the same text.
    EXPECT_EQ(doc.Error, QStringLiteral("файл слишком большой или повреждён"));
}

TEST_F(ExcelTest, ExportRefusesAWorkbookThatDoesNotReadBack)
{
    Events.EventsList = {test::makeEvent(QStringLiteral("12.03.1980"), QStringLiteral("Первое"))};
    for (const char* name : {"deep_cell.xlsx", "endless_rows.xlsx"}) {
        const QString target = path(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(test::dataFile(QStringLiteral("spreadsheet/") + QString::fromLatin1(name)), target));
        // The copy is made writable for its owner, so a refusal comes from the file's content and
        // not from its access rights.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = test::readBytes(target);
        const FileOutcome outcome = exportToExcel(Events, target);
        EXPECT_FALSE(outcome.ok) << name;
        EXPECT_EQ(excelExportReport(target, outcome), QStringLiteral("255=Файл не является книгой Excel или повреждён")) << name;
        // Each refused file keeps its bytes.
        EXPECT_EQ(test::readBytes(target), before) << name;
    }
    // A folder in the file's place is said to be one.
    const FileOutcome folder = exportToExcel(Events, dir.path());
    // With the temporary folder itself as the target, the error says it is a folder.
    EXPECT_EQ(folder.error, QStringLiteral("это папка, а не файл"));
}
