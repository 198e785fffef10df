// Writing: new workbooks under exactly the name given, and existing .xlsx files updated in place
// with everything else in them kept.

#include "made_workbook.h"
#include "test_support.h"
#include "package_parts.h"

#include "spreadsheet/spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace datelark::spreadsheet;
using datelark::test::MadeWorkbook;
using datelark::test::packageParts;
using datelark::test::readBytes;

namespace {

// Writes each row's four texts into columns A to D from row 1. An ASSERT inside a void helper
// returns only from the helper, so a failed write stops this loop but not the calling test.
void writeRows(Worksheet* sheet, const std::vector<std::array<QString, 4>>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int column = 1; column <= 4; ++column)
            ASSERT_TRUE(sheet->cells(int(i) + 1, column).setValue(rows[i][size_t(column - 1)]));
    }
}

// Opens path read-only in the given Application, reads one 1-based cell and closes the book again,
// so repeated calls leave the test's other workbooks as they were. A failed open or an absent
// value yields a marker text that will equal no expected value.
QString text(Application& excel, const QString& path, int sheet, int row, int column)
{
    Workbook* book = excel.workbooks().open(path, 0, true);
    if (!book)
        return QStringLiteral("<unreadable: %1>").arg(excel.lastError().reason);
    const QString shown = book->worksheets().item(sheet)->cells(row, column).value().value_or("<no value>");
    book->close();
    return shown;
}

// Row 2 carries a comma and quotes, and rows 2 and 3 have empty cells, so writing empty text is
// covered too.
const std::vector<std::array<QString, 4>> kEvents = {
    {"01.02.1990", "День рождения Анны", "anna@example.ru", "79031112233"},
    {"15.03", "Годовщина, \"Ромашка\"", "", "+7 (916) 123-45-67"},
    {"31.12.2026", "Новый год", "", ""},
};

class SpreadsheetWriting : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Application excel;
};

TEST_F(SpreadsheetWriting, NewWorkbookIsXlsxUnderExactlyTheNameGiven)
{
    // An .xls name, yet the content written is xlsx.
    const QString path = dir.filePath("События.xls");
    Workbook* book = excel.workbooks().add();
    writeRows(book->worksheets().item(1), kEvents);
    ASSERT_TRUE(book->saveAs(path)) << excel.lastError().reason.toStdString();
    EXPECT_EQ(book->fullName(), path);
    ASSERT_TRUE(QFileInfo::exists(path));
    // Only this file is left in the directory: saving keeps no temporary or renamed file beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"События.xls"});
    // The file starts with a zip local file header, so it is a package despite the .xls name.
    EXPECT_TRUE(readBytes(path).startsWith("PK\x03\x04"));
    // Closes the written book, so the next open reads the file itself.
    excel.quit();

    Workbook* read = excel.workbooks().open(path, 0, true);
    ASSERT_NE(read, nullptr);
    Worksheet* sheet = read->worksheets().item(1);
    // The first sheet of a new workbook is named Лист1.
    EXPECT_EQ(sheet->name(), "Лист1");
    // Row 3 has empty C and D cells, but rows 1 and 2 reach column D, so the used area is 3 rows
    // by 4 columns.
    EXPECT_EQ(sheet->lastRow(), 3);
    EXPECT_EQ(sheet->lastColumn(), 4);
    for (size_t row = 0; row < kEvents.size(); ++row) {
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(sheet->cells(int(row) + 1, column).value(), kEvents[row][size_t(column - 1)]);
    }
}

TEST_F(SpreadsheetWriting, SavingANewWorkbookAgainRewritesItAndSaveWithoutANameIsRefused)
{
    Workbook* book = excel.workbooks().add();
    // A workbook that was never saved has no file name, so save() is refused with NoFileName.
    EXPECT_FALSE(book->save());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::NoFileName);

    const QString path = dir.filePath("book.xlsx");
    book->worksheets().item(1)->cells(1, 1).setValue("первое");
    ASSERT_TRUE(book->saveAs(path));
    book->worksheets().item(1)->cells(2, 1).setValue("второе");
    // After saveAs, save() writes to that same path, this time with the second value.
    ASSERT_TRUE(book->save());
    EXPECT_EQ(text(excel, path, 1, 1, 1), "первое");
    EXPECT_EQ(text(excel, path, 1, 2, 1), "второе");
}

TEST_F(SpreadsheetWriting, ExistingWorkbookKeepsOtherSheetsCellsAndStyles)
{
    const QString path = dir.filePath("owner.xlsx");
    {
        MadeWorkbook made(path);
        lxw_worksheet* first = made.addSheet("Контакты");
        lxw_format* date = made.numberFormat("dd.mm.yyyy");
        lxw_format* bold = made.bold();
        for (int row = 1; row <= 6; ++row) {
            for (int column = 1; column <= 4; ++column)
                made.text(first, row, column, QStringLiteral("старое %1-%2").arg(row).arg(column), bold);
            // Dates in column E: row 1 holds 45357, which shows as 06.03.2024 in the read-back of
            // E1.
            made.number(first, row, 5, 45356 + row, date);       // E: dates of the owner
            made.text(first, row, 6, QStringLiteral("заметка %1").arg(row));  // F
        }
        made.text(first, 10, 2, "ниже данных");
        // A formula in G1 with a cached value; G is never written, so the formula stays and its
        // cached 45358 reads as a plain number.
        worksheet_write_formula_num(first, 0, 6, "=E1+1", nullptr, 45358);  // G1
        lxw_worksheet* second = made.addSheet("Справочник");
        made.text(second, 1, 1, "второй лист");
        made.number(second, 2, 1, 75.5);
        ASSERT_TRUE(made.close());
    }
    // A snapshot of every part, for the byte comparison after the save.
    const auto before = packageParts(path);

    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    // kEvents covers A1:D3 only; rows 4 to 6 and columns E to G must stay as they were.
    writeRows(book->worksheets().item(1), kEvents);
    ASSERT_TRUE(book->save()) << excel.lastError().reason.toStdString();
    excel.quit();

    Workbook* read = excel.workbooks().open(path, 0, true);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->worksheets().count(), 2);
    Worksheet* first = read->worksheets().item(1);
    EXPECT_EQ(first->name(), "Контакты");
    for (size_t row = 0; row < kEvents.size(); ++row) {
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(first->cells(int(row) + 1, column).value(), kEvents[row][size_t(column - 1)]);
    }
    EXPECT_EQ(first->cells(3, 3).value(), QString());  // written as empty: emptied
    EXPECT_EQ(first->cells(4, 1).value(), "старое 4-1");  // rows past N stay
    EXPECT_EQ(first->cells(6, 4).value(), "старое 6-4");
    EXPECT_EQ(first->cells(1, 5).value(), "06.03.2024");  // other columns, date format kept
    EXPECT_EQ(first->cells(2, 6).value(), "заметка 2");
    EXPECT_EQ(first->cells(1, 7).value(), "45358");
    EXPECT_EQ(first->cells(10, 2).value(), "ниже данных");
    Worksheet* second = read->worksheets().item(2);
    EXPECT_EQ(second->cells(1, 1).value(), "второй лист");
    EXPECT_EQ(second->cells(2, 1).value(), "75,5");

    // Byte for byte, only the written sheet and the workbook's recalculation flag changed.
    const auto after = packageParts(path);
    // The same number of parts: none added or dropped.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, content] : before) {
        ASSERT_TRUE(after.count(name)) << name.constData();
        if (name == "xl/worksheets/sheet1.xml" || name == "xl/workbook.xml")
            continue;
        EXPECT_EQ(after.at(name), content) << name.constData();
    }
    const QByteArray sheetXml = after.at("xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheetXml.contains("<f>E1+1</f>"));
    // The written cells lie inside the old used area, so the dimension keeps its A1:G10.
    EXPECT_TRUE(sheetXml.contains("<dimension ref=\"A1:G10\"/>"));
    // The written cells keep their bold style.
    EXPECT_TRUE(sheetXml.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\">")) << sheetXml.left(900).constData();
    // fullCalcOnLoad asks the program that opens the file to recalculate all formulas when loading
    // it.
    EXPECT_TRUE(after.at("xl/workbook.xml").contains("fullCalcOnLoad=\"1\""));
}

TEST_F(SpreadsheetWriting, RowsAreInsertedInOrderAroundExistingOnesAndFormulasInWrittenCellsGo)
{
    const QString path = dir.filePath("sparse.xlsx");
    {
        MadeWorkbook made(path);
        lxw_worksheet* sheet = made.addSheet("Лист1");
        made.text(sheet, 2, 2, "B2");
        made.text(sheet, 5, 1, "A5");
        made.text(sheet, 5, 6, "F5");
        // A formula in A3; the text written there later must remove it, and no <f> may be left in
        // the sheet.
        worksheet_write_formula_num(sheet, 2, 0, "=1+2", nullptr, 3);  // A3
        ASSERT_TRUE(made.close());
    }
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->worksheets().item(1);
    // Writing C1 to C7 creates rows 1, 3, 4, 6 and 7, which did not exist, and joins the existing
    // rows 2 and 5.
    for (int row = 1; row <= 7; ++row)
        ASSERT_TRUE(sheet->cells(row, 3).setValue(QStringLiteral("C%1").arg(row)));
    ASSERT_TRUE(sheet->cells(3, 1).setValue("без формулы"));
    // E5 goes between the existing A5 and F5; the cell order in row 5 is checked below.
    ASSERT_TRUE(sheet->cells(5, 5).setValue("E5"));
    ASSERT_TRUE(book->save());
    // Saving twice applies the second round of cells to the saved file.
    ASSERT_TRUE(sheet->cells(8, 1).setValue("A8"));
    ASSERT_TRUE(book->save());
    excel.quit();

    const QByteArray xml = packageParts(path).at("xl/worksheets/sheet1.xml");
    EXPECT_FALSE(xml.contains("<f>"));
    // Every row from 1 to 8 must exist and come after the previous one. A missing row gives
    // indexOf -1, which fails the comparison.
    int previous = 0;
    for (int row = 1; row <= 8; ++row) {
        const int at = int(xml.indexOf(QStringLiteral("<row r=\"%1\"").arg(row).toLatin1()));
        ASSERT_GT(at, previous) << "row " << row << " out of order";
        previous = at;
    }
    EXPECT_LT(xml.indexOf("r=\"A5\""), xml.indexOf("r=\"C5\""));
    EXPECT_LT(xml.indexOf("r=\"C5\""), xml.indexOf("r=\"E5\""));
    EXPECT_LT(xml.indexOf("r=\"E5\""), xml.indexOf("r=\"F5\""));

    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(text(excel, path, 1, row, 3), QStringLiteral("C%1").arg(row));
    EXPECT_EQ(text(excel, path, 1, 2, 2), "B2");
    EXPECT_EQ(text(excel, path, 1, 3, 1), "без формулы");
    EXPECT_EQ(text(excel, path, 1, 5, 6), "F5");
    EXPECT_EQ(text(excel, path, 1, 8, 1), "A8");
}

// Sheets as other writers produce them, put into a package by hand.
TEST_F(SpreadsheetWriting, SheetsOfOtherWritersAreUpdatedFaithfully)
{
    // The default namespace for the hand-written sheets below.
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // Each case holds a sheet's XML, the cells to write, the texts expected on reading the saved
    // file, and pieces of the old XML that must remain. Rows without r take the next number, so
    // the row after 1 is 2. A commented-out row must not count as a row, and a '>' inside an
    // attribute must not end its tag.
    const struct {
        const char* what;
        QByteArray sheet;
        std::vector<std::pair<QString, QString>> writes;    // cell, text
        std::vector<std::pair<QString, QString>> expected;  // cell, text after the save
        std::vector<QByteArray> kept;                       // pieces of the old XML still there
    } cases[] = {
        {"prefixed elements",
         "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row r=\"1\">"
         "<x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>old</x:t></x:is></x:c><x:c r=\"C1\"><x:v>7</x:v></x:c></x:row>"
         "</x:sheetData></x:worksheet>",
         {{"A1", "новое"}, {"B3", "b3"}},
         {{"A1", "новое"}, {"C1", "7"}, {"B3", "b3"}},
         {"<x:c r=\"C1\"><x:v>7</x:v></x:c>", "<x:row r=\"3\">"}},
        {"rows and cells without numbers",
         "<worksheet " + ns + "><sheetData><row><c><v>1</v></c></row><row><c><v>2</v></c><c><v>3</v></c></row>"
         "<row><c><v>4</v></c></row></sheetData></worksheet>",
         {{"B2", "x"}, {"A5", "новая строка"}},
         {{"A1", "1"}, {"A2", "2"}, {"B2", "x"}, {"A3", "4"}, {"A5", "новая строка"}},
         {}},
        {"empty sheet data",
         "<worksheet " + ns + "><dimension ref=\"A1\"/><sheetData/><pageMargins left=\"0.7\"/></worksheet>",
         {{"B2", "первая"}},
         {{"B2", "первая"}, {"A1", ""}},
         {"<dimension ref=\"A1:B2\"/>", "<pageMargins left=\"0.7\"/>"}},
        {"comments and '>' inside attribute values",
         "<worksheet " + ns + "><sheetData><!-- <row r=\"9\"> --><row r=\"2\" note=\"a>b\"><c r=\"A2\"><v>5</v></c></row>"
         "</sheetData></worksheet>",
         {{"A1", "до"}, {"A3", "после"}},
         {{"A1", "до"}, {"A2", "5"}, {"A3", "после"}},
         {"<!-- <row r=\"9\"> -->", "<row r=\"2\" note=\"a>b\"><c r=\"A2\"><v>5</v></c></row>"}},
        {"byte-order mark and declaration",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet " + ns
             + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>было</t></is></c></row></sheetData></worksheet>",
         {{"B1", "стало"}},
         {{"A1", "было"}, {"B1", "стало"}},
         {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet"}},
        {"shared formula whose first cell is replaced",
         "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">B1*2</f>"
         "<v>2</v></c></row><row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row></sheetData></worksheet>",
         {{"A1", "x"}},
         {{"A1", "x"}, {"A2", "4"}},
         {}},
    };
    for (const auto& c : cases) {
        const QString source = dir.filePath("made.xlsx");
        {
            MadeWorkbook made(source);
            made.addSheet("Лист1");
            ASSERT_TRUE(made.close());
        }
        const QString path = dir.filePath("other.xlsx");
        // Each case starts from a fresh one-sheet libxlsxwriter package whose sheet1.xml is
        // swapped for the case's XML.
        datelark::test::writeBytes(path, datelark::test::packageWithPart(source, "xl/worksheets/sheet1.xml", c.sheet));

        Workbook* book = excel.workbooks().open(path);
        ASSERT_NE(book, nullptr) << c.what;
        for (const auto& [cell, value] : c.writes)
            ASSERT_TRUE(book->worksheets().item(1)->range(cell).cells(1, 1).setValue(value)) << c.what;
        ASSERT_TRUE(book->save()) << c.what << ": " << excel.lastError().reason.toStdString();
        // quit before reopening, so the saved file is read rather than the book in memory.
        excel.quit();

        book = excel.workbooks().open(path, 0, true);
        ASSERT_NE(book, nullptr) << c.what;
        for (const auto& [cell, value] : c.expected)
            EXPECT_EQ(book->worksheets().item(1)->range(cell).cells(1, 1).value(), value) << c.what << " " << cell.toStdString();
        excel.quit();
        const QByteArray xml = packageParts(path).at("xl/worksheets/sheet1.xml");
        for (const QByteArray& piece : c.kept)
            EXPECT_TRUE(xml.contains(piece)) << c.what << ": " << piece.constData() << " in " << xml.constData();
        // No case may leave a formula. In the last case, replacing A1, which holds the shared
        // formula's text, also drops A2's reference to it, and A2 keeps its cached 4.
        EXPECT_FALSE(xml.contains("<f")) << c.what;
    }
}

TEST_F(SpreadsheetWriting, ReplacingAFormulaDropsTheCalculationChain)
{
    const QString source = dir.filePath("made.xlsx");
    {
        MadeWorkbook made(source);
        lxw_worksheet* sheet = made.addSheet("Лист1");
        // A1 is B1*2 and A2 is B1*3, with B1 set to 2 below; the cached results are 4 and 6.
        worksheet_write_formula_num(sheet, 0, 0, "=B1*2", nullptr, 4);
        worksheet_write_formula_num(sheet, 1, 0, "=B1*3", nullptr, 6);
        made.number(sheet, 1, 2, 2);
        ASSERT_TRUE(made.close());
    }
    // A calculation chain is added by hand: the part itself, its content type and its relationship
    // from the workbook.
    auto parts = packageParts(source);
    QByteArray types = parts.at("[Content_Types].xml");
    types.replace("</Types>", "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    QByteArray rels = parts.at("xl/_rels/workbook.xml.rels");
    rels.replace("</Relationships>", "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>"
                                     "</Relationships>");
    const QString path = dir.filePath("chain.xlsx");
    datelark::test::writeBytes(path, datelark::test::packageWithParts(source, {
        {"[Content_Types].xml", types},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/calcChain.xml", "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<c r=\"A1\" i=\"1\"/><c r=\"A2\"/></calcChain>"},
    }));

    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    // Replacing A1's formula with text; the chain part and both references to it must go.
    ASSERT_TRUE(book->worksheets().item(1)->cells(1, 1).setValue("текст"));
    ASSERT_TRUE(book->save()) << excel.lastError().reason.toStdString();
    excel.quit();

    const auto after = packageParts(path);
    EXPECT_EQ(after.count("xl/calcChain.xml"), 0u);
    EXPECT_FALSE(after.at("[Content_Types].xml").contains("calcChain"));
    EXPECT_FALSE(after.at("xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_TRUE(after.at("xl/_rels/workbook.xml.rels").contains("worksheets/sheet1.xml"));
    // A2's formula stays, and its cached 6 still reads back.
    EXPECT_TRUE(after.at("xl/worksheets/sheet1.xml").contains("<f>B1*3</f>"));
    EXPECT_EQ(text(excel, path, 1, 1, 1), "текст");
    EXPECT_EQ(text(excel, path, 1, 2, 1), "6");
}

TEST_F(SpreadsheetWriting, CellsWrittenBeforeTheSheetIsReadShowWithItsOtherCells)
{
    const QString path = dir.filePath("mixed.xlsx");
    {
        MadeWorkbook made(path);
        lxw_worksheet* sheet = made.addSheet("Лист1");
        made.text(sheet, 1, 1, "старое A1");
        made.text(sheet, 1, 2, "B1");
        ASSERT_TRUE(made.close());
    }
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->worksheets().item(1);
    // These writes come before anything of the sheet is read, so the range read below must merge
    // them with the file's cells: A1 shows the new text, B1 the old one.
    ASSERT_TRUE(sheet->cells(1, 1).setValue("новое A1"));
    ASSERT_TRUE(sheet->cells(2, 1).setValue("A2"));
    Range row = sheet->range("A1:B2");
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(row.cells(1, 1).value(), "новое A1");
    EXPECT_EQ(row.cells(1, 2).value(), "B1");
    EXPECT_EQ(row.cells(2, 1).value(), "A2");
    // A write after the read; both rounds go into the saved file.
    ASSERT_TRUE(sheet->cells(2, 2).setValue("B2"));
    ASSERT_TRUE(book->save());
    EXPECT_EQ(text(excel, path, 1, 1, 1), "новое A1");
    EXPECT_EQ(text(excel, path, 1, 2, 2), "B2");
    EXPECT_EQ(text(excel, path, 1, 1, 2), "B1");
}

TEST_F(SpreadsheetWriting, TextsThatXmlCannotHoldAsTheyAreSurviveARoundTrip)
{
    const QString path = dir.filePath("odd.xlsx");
    {
        MadeWorkbook made(path);
        made.text(made.addSheet("Лист1"), 1, 1, "было");
        ASSERT_TRUE(made.close());
    }
    // Each text would not come back the same if written into XML as is: blanks at both ends, a
    // control character, text that looks like an _xHHHH_ escape, markup characters, a line break,
    // and a character outside the Basic Multilingual Plane.
    const QStringList texts = {QStringLiteral(" пробелы по краям "), QStringLiteral("звонок\x07"),
                               QStringLiteral("_x0041_ буквально"), QStringLiteral("<тег> & \"кавычки\""),
                               QStringLiteral("две\nстроки"), QStringLiteral("эмодзи 🎂")};
    // Covers both write paths: updating an opened file with save() and writing a new workbook with
    // saveAs().
    for (bool existing : {true, false}) {
        Workbook* book = existing ? excel.workbooks().open(path) : excel.workbooks().add();
        ASSERT_NE(book, nullptr);
        for (int i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(book->worksheets().item(1)->cells(i + 1, 1).setValue(texts[i]));
        const QString target = existing ? path : dir.filePath("new.xlsx");
        ASSERT_TRUE(existing ? book->save() : book->saveAs(target));
        // quit, so each read-back opens the saved file fresh.
        excel.quit();
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(text(excel, target, 1, i + 1, 1), texts[i]) << (existing ? "updated " : "new ") << i;
    }
}

TEST_F(SpreadsheetWriting, SaveAsOfAnOpenedWorkbookWritesTheUpdatedPackageElsewhere)
{
    const QString path = dir.filePath("source.xlsx");
    {
        MadeWorkbook made(path);
        made.text(made.addSheet("Лист1"), 1, 2, "останется");
        made.text(made.addSheet("Лист2"), 1, 1, "второй");
        ASSERT_TRUE(made.close());
    }
    const QByteArray original = readBytes(path);
    // Opened read-only, so save() must be refused.
    Workbook* book = excel.workbooks().open(path, 0, true);
    ASSERT_NE(book, nullptr);
    book->worksheets().item(1)->cells(1, 1).setValue("новое");
    EXPECT_FALSE(book->save());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::ReadOnly);
    const QString copy = dir.filePath("copy.xlsx");
    // saveAs to another path is allowed and makes the book writable, now under the new name.
    ASSERT_TRUE(book->saveAs(copy));
    EXPECT_FALSE(book->readOnly());
    EXPECT_EQ(book->fullName(), copy);
    // The read-only source keeps every byte.
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(text(excel, copy, 1, 1, 1), "новое");
    // The copy carries the file's other cells and its second sheet, not only the written cell.
    EXPECT_EQ(text(excel, copy, 1, 1, 2), "останется");
    EXPECT_EQ(text(excel, copy, 2, 1, 1), "второй");
}

TEST_F(SpreadsheetWriting, CellsOutsideTheSheetAndOverlongTextsAreRefused)
{
    Worksheet* sheet = excel.workbooks().add()->worksheets().item(1);
    // Row 0 lies before the first row, so the address is refused with BadAddress.
    EXPECT_FALSE(sheet->cells(0, 1).setValue("x"));
    EXPECT_EQ(excel.lastError().kind, ErrorKind::BadAddress);
    // Column 16385 is one past the last column, 16384, so there is no value at all.
    EXPECT_FALSE(sheet->cells(1, 16385).value().has_value());
    // 32768 characters is one over the 32767 a cell may hold.
    EXPECT_FALSE(sheet->cells(1, 1).setValue(QString(32768, u'я')));
    EXPECT_EQ(excel.lastError().kind, ErrorKind::TextTooLong);
    // The last cell of the sheet, with exactly the maximum length, is accepted.
    EXPECT_TRUE(sheet->cells(1048576, 16384).setValue(QString(32767, u'я')));
    EXPECT_FALSE(sheet->range("A1:").isValid());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::BadAddress);
    // A sheet-qualified address is not accepted by a worksheet's range.
    EXPECT_FALSE(sheet->range("Лист1!A1").isValid());
    // A new workbook holds one sheet, so item(2) is nullptr.
    EXPECT_EQ(excel.activeWorkbook()->worksheets().item(2), nullptr);
}

} // namespace
