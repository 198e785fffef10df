// Workbooks written by libxlsxwriter, read back through the component: every kind of cell value
// arrives as the text Excel shows on a Russian system.

#include "made_workbook.h"
#include "package_parts.h"
#include "test_support.h"

#include "spreadsheet/spreadsheet.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace datelark::spreadsheet;
using datelark::test::MadeWorkbook;

namespace {

// Days since 30.12.1899. This matches Excel's 1900 serials only from 01.03.1900 on: serial(1990,
// 2, 1) is 32905, as in Excel, but serial(1900, 1, 1) is 2 where Excel counts 1. The early cases
// therefore pass raw numbers.
double serial(int year, int month, int day)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// One case for the value table: a label for failure messages, a writer that puts the value into
// column A of the given 1-based row, and the text the component must show.
struct ValueCase {
    const char* what;
    std::function<void(MadeWorkbook&, lxw_worksheet*, int row)> write;
    QString shown;
};

// Case i is written to row i + 1, so the position in this list is the row in the sheet.
std::vector<ValueCase> valueCases()
{
    // The expected texts follow Excel on a Russian system regardless of the format code: dates as
    // dd.mm.yyyy, decimals with a comma, booleans as ИСТИНА and ЛОЖЬ. In the date-with-time case,
    // 0.4375 of a day is 10.5 hours, so the time shows as 10:30:00. Serial 61 is 01.03.1900
    // because Excel counts a 29.02.1900.
    return {
        {"built-in date format 14", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, serial(1990, 2, 1), b.builtInFormat(14)); }, "01.02.1990"},
        {"built-in date format 15 (d-mmm-yy)", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, serial(2024, 3, 5), b.builtInFormat(15)); }, "05.03.2024"},
        {"custom dd.mm.yyyy", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, serial(2024, 3, 5), b.numberFormat("dd.mm.yyyy")); }, "05.03.2024"},
        {"custom Russian long date", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, serial(1985, 12, 31), b.numberFormat("[$-419]d mmmm yyyy;@")); }, "31.12.1985"},
        {"custom date with time", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, serial(2024, 3, 5) + 0.4375, b.numberFormat("yyyy-mm-dd hh:mm")); }, "05.03.2024 10:30:00"},
        {"time of day only", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 0.5, b.numberFormat("hh:mm")); }, "12:00:00"},
        {"first day of 1900", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 1, b.builtInFormat(14)); }, "01.01.1900"},
        {"day after Excel's 29.02.1900", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 61, b.builtInFormat(14)); }, "01.03.1900"},
        {"long whole number", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 79031112233.0); }, "79031112233"},
        {"decimal", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 75.5); }, "75,5"},
        {"binary fraction noise", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 0.1 + 0.2); }, "0,3"},
        {"negative whole number", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, -12); }, "-12"},
        {"thousands format is no date", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 1234567.125, b.numberFormat("#,##0.00")); }, "1234567,125"},
        {"exponent format is no date", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 1500, b.numberFormat("0.00E+00")); }, "1500"},
        {"quoted unit is no date", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 7, b.numberFormat("0\" дней\"")); }, "7"},
        {"percent", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.number(s, r, 1, 0.25, b.builtInFormat(9)); }, "0,25"},
        {"boolean true", [](MadeWorkbook&, lxw_worksheet* s, int r) { worksheet_write_boolean(s, lxw_row_t(r - 1), 0, 1, nullptr); }, "ИСТИНА"},
        {"boolean false", [](MadeWorkbook&, lxw_worksheet* s, int r) { worksheet_write_boolean(s, lxw_row_t(r - 1), 0, 0, nullptr); }, "ЛОЖЬ"},
        {"Russian text", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.text(s, r, 1, "День рождения Анны, 30 лет"); }, "День рождения Анны, 30 лет"},
        {"text with blanks kept", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.text(s, r, 1, "  отступ "); }, "  отступ "},
        {"date-looking text stays text", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.text(s, r, 1, "5 марта"); }, "5 марта"},
        {"text with quote and line break", [](MadeWorkbook& b, lxw_worksheet* s, int r) { b.text(s, r, 1, "\"ООО\"\nстрока"); }, "\"ООО\"\nстрока"},
        {"formula result", [](MadeWorkbook&, lxw_worksheet* s, int r) { worksheet_write_formula_num(s, lxw_row_t(r - 1), 0, "=1+1", nullptr, 2); }, "2"},
        {"formula text result", [](MadeWorkbook&, lxw_worksheet* s, int r) { worksheet_write_formula_str(s, lxw_row_t(r - 1), 0, "=\"а\"&\"б\"", nullptr, "аб"); }, "аб"},
        {"rich text", [](MadeWorkbook& b, lxw_worksheet* s, int r) {
             char boldText[] = "Жирный ";
             char plainText[] = "обычный";
             // Two runs with different formats; the reader must join their texts into one string
             // and drop the formatting.
             lxw_rich_string_tuple bold {b.bold(), boldText};
             lxw_rich_string_tuple plain {nullptr, plainText};
             // worksheet_write_rich_string takes an array of run pointers ended by nullptr.
             lxw_rich_string_tuple* parts[] = {&bold, &plain, nullptr};
             worksheet_write_rich_string(s, lxw_row_t(r - 1), 0, parts, nullptr);
         }, "Жирный обычный"},
        {"empty cell", [](MadeWorkbook&, lxw_worksheet*, int) {}, ""},
    };
}

// Each instance builds its workbook in its own temporary directory. The bool parameter goes to
// MadeWorkbook as constantMemory, so every value is read once from shared strings and once from
// inline strings.
class SpreadsheetReading : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir dir;
};

// Shared strings (false) and inline strings (true, libxlsxwriter's constant-memory mode).
INSTANTIATE_TEST_SUITE_P(StringStorage, SpreadsheetReading, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InlineStrings" : "SharedStrings"; });

TEST_P(SpreadsheetReading, EveryKindOfValueReadsAsExcelShowsIt)
{
    const QString path = dir.filePath("values.xlsx");
    const auto cases = valueCases();
    {
        // The block ends the writer before the component opens the file.
        MadeWorkbook made(path, GetParam());
        lxw_worksheet* sheet = made.addSheet("Значения");
        for (size_t i = 0; i < cases.size(); ++i)
            cases[i].write(made, sheet, int(i) + 1);
        // The second sheet leaves row 2 and cell A3 empty, so its used area, not the number of
        // filled cells, decides lastRow and lastColumn.
        lxw_worksheet* second = made.addSheet("Второй");
        made.text(second, 1, 1, "на втором листе");
        made.number(second, 3, 2, 42);
        ASSERT_TRUE(made.close());
    }

    Application excel;
    excel.setDisplayAlerts(false);
    // The third argument opens the workbook read-only.
    Workbook* book = excel.workbooks().open(path, 0, true);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    EXPECT_EQ(book->fileFormat(), FileFormat::Xlsx);
    // Opening a workbook makes it the active one.
    EXPECT_EQ(excel.activeWorkbook(), book);
    ASSERT_EQ(book->worksheets().count(), 2);
    EXPECT_EQ(book->worksheets().item(1)->name(), "Значения");
    EXPECT_EQ(book->worksheets().item(2)->name(), "Второй");

    // The address is built from the number of cases; the 26 cases give "A1:A26".
    Range column = book->worksheets().item(1)->range(QStringLiteral("A1:A%1").arg(cases.size()));
    ASSERT_TRUE(column.isValid());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::optional<QString> shown = column.cells(int(i) + 1, 1).value();
        // Every case must give a value, the empty cell too: an unwritten cell inside the sheet
        // reads as empty text, not as no value.
        ASSERT_TRUE(shown.has_value()) << cases[i].what;
        EXPECT_EQ(*shown, cases[i].shown) << cases[i].what;
    }

    Worksheet* second = book->worksheets().item(2);
    // A range larger than the used area is still valid, and its first cell is A1.
    EXPECT_EQ(second->range("A1:A10").cells(1, 1).value(), QStringLiteral("на втором листе"));
    EXPECT_EQ(second->range("B3").cells(1, 1).value(), QStringLiteral("42"));
    // Row 3 and column B come from the number at B3, even though row 2 holds nothing.
    EXPECT_EQ(second->lastRow(), 3);
    EXPECT_EQ(second->lastColumn(), 2);
}

// Cells as other writers store them, put into a package by hand.
TEST_F(SpreadsheetReading, CellsOfOtherWritersReadAsExcelShowsThem)
{
    // Starts from a two-sheet libxlsxwriter package and edits its XML by hand.
    const QString source = dir.filePath("made.xlsx");
    {
        MadeWorkbook made(source);
        made.addSheet("Лист1");
        made.addSheet("Лист2");
        ASSERT_TRUE(made.close());
    }
    auto parts = datelark::test::packageParts(source);
    QByteArray workbook = parts.at("xl/workbook.xml");
    // A 1904 workbook, with a chart sheet between the worksheets.
    workbook.replace("<workbookPr", "<workbookPr date1904=\"1\"");
    // The chart sheet goes between the two worksheets, so the workbook lists three sheets.
    workbook.replace("<sheet name=\"Лист2\"", "<sheet name=\"Диаграмма\" sheetId=\"9\" r:id=\"rId98\"/><sheet name=\"Лист2\"");
    QByteArray rels = parts.at("xl/_rels/workbook.xml.rels");
    rels.replace("</Relationships>", "<Relationship Id=\"rId98\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                     "2006/relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>");
    // The replacement sheet uses an x: prefix and rows without r. It holds date, error and boolean
    // cells, inline rich runs with a phonetic run, an escaped carriage return, a styled number
    // with blanks, and a row 5 whose cells are out of order.
    const QByteArray sheet =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row><x:c t=\"d\"><x:v>2024-03-05T00:00:00</x:v></x:c><x:c t=\"e\"><x:v>#N/A</x:v></x:c>"
        "<x:c t=\"b\"><x:v>1</x:v></x:c></x:row>"
        "<x:row><x:c t=\"inlineStr\"><x:is><x:r><x:t>Пере</x:t></x:r><x:r><x:t xml:space=\"preserve\">нос </x:t></x:r>"
        "<x:rPh sb=\"0\" eb=\"1\"><x:t>фонетика</x:t></x:rPh></x:is></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t>строка_x000D_\nдругая</x:t></x:is></x:c><x:c s=\"1\"><x:v> 12 </x:v></x:c></x:row>"
        "<x:row r=\"5\"><x:c r=\"D5\"><x:v>31443</x:v></x:c><x:c r=\"B5\" t=\"str\"><x:f>A1</x:f><x:v>формула</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";
    const QString path = dir.filePath("other.xlsx");
    datelark::test::writeBytes(path, datelark::test::packageWithParts(source, {
        {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", sheet}}));

    Application excel;
    Workbook* book = excel.workbooks().open(path, 0, true);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    // The chart sheet is not counted: two worksheets, and the second is Лист2.
    ASSERT_EQ(book->worksheets().count(), 2);
    EXPECT_EQ(book->worksheets().item(2)->name(), "Лист2");
    Worksheet* first = book->worksheets().item(1);
    // A t="d" cell holds ISO text; it shows as 05.03.2024 even in this 1904 workbook, since
    // date1904 applies only to serial numbers.
    EXPECT_EQ(first->cells(1, 1).value(), "05.03.2024");
    EXPECT_EQ(first->cells(1, 2).value(), "#N/A");
    EXPECT_EQ(first->cells(1, 3).value(), "ИСТИНА");
    // The phonetic run's text is dropped, and the run marked xml:space="preserve" keeps its
    // trailing blank.
    EXPECT_EQ(first->cells(2, 1).value(), "Перенос ");
    // _x000D_ decodes to a carriage return, and the literal newline after it stays, giving CR LF.
    EXPECT_EQ(first->cells(2, 2).value(), "строка\r\nдругая");
    // The blanks around the number in <v> do not show.
    EXPECT_EQ(first->cells(2, 3).value(), "12");
    // The cells of row 5 are placed by their r attributes: B5 is found although it comes after D5.
    EXPECT_EQ(first->cells(5, 2).value(), "формула");
    EXPECT_EQ(first->cells(5, 4).value(), "31443");  // no date format: a number
    // The last row follows r="5", not the count of three rows.
    EXPECT_EQ(first->lastRow(), 5);
}

TEST_F(SpreadsheetReading, DatesOfA1904WorkbookCountFromItsOwnEpoch)
{
    const QString source = dir.filePath("made.xlsx");
    {
        MadeWorkbook made(source);
        // In the 1904 system, 31443 is counted from 01.01.1904: 31443 + 1462 = 32905, which is
        // serial(1990, 2, 1). Read with the 1900 epoch it would be 31.01.1986.
        made.number(made.addSheet("Лист1"), 1, 1, 31443, made.numberFormat("dd.mm.yyyy"));
        ASSERT_TRUE(made.close());
    }
    QByteArray workbook = datelark::test::packageParts(source).at("xl/workbook.xml");
    // Only the workbook flag changes; the number in the sheet stays 31443.
    workbook.replace("<workbookPr", "<workbookPr date1904=\"1\"");
    const QString path = dir.filePath("1904.xlsx");
    datelark::test::writeBytes(path, datelark::test::packageWithPart(source, "xl/workbook.xml", workbook));
    Application excel;
    ASSERT_NE(excel.workbooks().open(path), nullptr);
    EXPECT_EQ(excel.activeWorkbook()->worksheets().item(1)->cells(1, 1).value(), "01.02.1990");
}

TEST_F(SpreadsheetReading, RangesCountFromTheirTopLeftCellAndReachBeyondTheirSize)
{
    const QString path = dir.filePath("grid.xlsx");
    {
        MadeWorkbook made(path);
        lxw_worksheet* sheet = made.addSheet("Лист1");
        // A 12 by 12 grid where each cell's text names its own row and column, so any read shows
        // which cell it came from.
        for (int row = 1; row <= 12; ++row) {
            for (int column = 1; column <= 12; ++column)
                made.text(sheet, row, column, QStringLiteral("R%1C%2").arg(row).arg(column));
        }
        ASSERT_TRUE(made.close());
    }
    Application excel;
    ASSERT_NE(excel.workbooks().open(path), nullptr);
    Worksheet* sheet = excel.activeWorkbook()->worksheets().item(1);

    // Each address is normalised: dollar signs are dropped, letters upper-cased, and swapped
    // corners put in order. D4:B2 becomes B2:D4, 3 by 3, and i5:i5000 covers 5000 - 5 + 1 = 4996
    // rows.
    const struct {
        QString address;
        int row, column, rows, columns;
        QString normalised;
    } ranges[] = {
        {"A1:A10", 1, 1, 10, 1, "A1:A10"},
        {"$C$2:$D$3", 2, 3, 2, 2, "C2:D3"},
        {"i5:i5000", 5, 9, 4996, 1, "I5:I5000"},
        {"D4:B2", 2, 2, 3, 3, "B2:D4"},
        {"L7", 7, 12, 1, 1, "L7"},
    };
    for (const auto& r : ranges) {
        Range range = sheet->range(r.address);
        ASSERT_TRUE(range.isValid()) << r.address.toStdString();
        EXPECT_EQ(range.row(), r.row);
        EXPECT_EQ(range.column(), r.column);
        EXPECT_EQ(range.rowCount(), r.rows);
        EXPECT_EQ(range.columnCount(), r.columns);
        EXPECT_EQ(range.address(), r.normalised);
    }
    // Cell (r, c) of a range is sheet cell (row + r - 1, column + c - 1); for B2:B3, (5, 3) is row
    // 6, column 4.
    Range range = sheet->range("B2:B3");
    EXPECT_EQ(range.cells(1, 1).value(), QStringLiteral("R2C2"));
    EXPECT_EQ(range.cells(2, 1).value(), QStringLiteral("R3C2"));
    EXPECT_EQ(range.cells(5, 3).value(), QStringLiteral("R6C4"));  // past the range, as Excel allows
    // The last cell of I5:I5000 lies beyond the written grid, yet inside the sheet, so it reads as
    // empty text.
    EXPECT_EQ(sheet->range("I5:I5000").cells(4996, 1).value(), QString());
    EXPECT_EQ(sheet->cells(12, 12).value(), QStringLiteral("R12C12"));
}

TEST_F(SpreadsheetReading, ContentDecidesNotTheName)
{
    const QString path = dir.filePath("export.xls");  // .xlsx content under an .xls name
    {
        MadeWorkbook made(path);
        made.text(made.addSheet("Лист1"), 1, 1, "внутри xlsx");
        ASSERT_TRUE(made.close());
    }
    Application excel;
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    // The format is judged from the zip content, so .xlsx content under an .xls name opens as
    // Xlsx.
    EXPECT_EQ(book->fileFormat(), FileFormat::Xlsx);
    EXPECT_EQ(book->worksheets().item(1)->cells(1, 1).value(), QStringLiteral("внутри xlsx"));
}

TEST_F(SpreadsheetReading, WorkbooksOpenAddCountCloseAndQuit)
{
    const QString path = dir.filePath("one.xlsx");
    {
        MadeWorkbook made(path);
        made.addSheet("Лист1");
        ASSERT_TRUE(made.close());
    }
    Application excel;
    EXPECT_TRUE(excel.startedHere());
    // No workbook is active until one is opened or added.
    EXPECT_EQ(excel.activeWorkbook(), nullptr);
    Workbook* opened = excel.workbooks().open(path, 0, true);
    Workbook* added = excel.workbooks().add();
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(excel.workbooks().count(), 2);
    // The workbook added last becomes the active one.
    EXPECT_EQ(excel.activeWorkbook(), added);
    EXPECT_EQ(added->fileFormat(), FileFormat::New);
    // A new workbook has no file name until it is saved with saveAs.
    EXPECT_TRUE(added->fullName().isEmpty());
    ASSERT_EQ(added->worksheets().count(), 1);
    EXPECT_EQ(added->worksheets().item(1)->name(), "Лист1");

    // Workbooks are numbered from 1. Closing number 2 makes the opened workbook active again.
    EXPECT_TRUE(excel.workbooks().close(2));
    EXPECT_EQ(excel.activeWorkbook(), opened);
    // With one workbook left, number 2 is out of range, so close fails with BadAddress.
    EXPECT_FALSE(excel.workbooks().close(2));
    EXPECT_EQ(excel.lastError().kind, ErrorKind::BadAddress);
    // Index 0 gives nullptr as well, since numbering starts at 1.
    EXPECT_EQ(excel.workbooks().item(0), nullptr);

    excel.workbooks().add();
    excel.quit();
    // quit leaves no workbooks open and none active; the same Application can open files again
    // afterwards, as the writing tests do.
    EXPECT_EQ(excel.workbooks().count(), 0);
    EXPECT_EQ(excel.activeWorkbook(), nullptr);
}

} // namespace
