// Workbooks made by a spreadsheet program (LibreOffice Calc, from tests/data/spreadsheet/events.fods
// by make-fixtures there): the .xls through FreeXL and the .xlsx through the package reader give
// the same texts.

#include "test_support.h"

#include "spreadsheet/spreadsheet.h"

#include <gtest/gtest.h>

using namespace datelark::spreadsheet;

namespace {

const QStringList kEventRows[] = {
    {"Дата", "Событие", "E-Mail", "Телефон", "Сумма"},
    {"01.02.1990", "День рождения Анны", "anna@example.ru", "79031112233", "75,5"},
    {"15.03.2024", "Годовщина свадьбы", "", "89161234567", "1200"},
    {"31.12.1985", "Новый год, \"праздник\"", "", "+7 916 000-00-00", "0,25"},
    {"5 марта", "Текстовая дата", "", "", "1"},
    {"29.02.2000 18:30:00", "Високосный день", "", "", "-3"},
};

class SpreadsheetFixture : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(MadeByCalc, SpreadsheetFixture, ::testing::Values("events.xls", "events.xlsx"),
                         [](const auto& info) { return std::string(info.param).substr(7); });

TEST_P(SpreadsheetFixture, SheetsAndCellsReadAsExcelShowsThem)
{
    Application excel;
    excel.setDisplayAlerts(false);
    Workbook* book = excel.workbooks().open(datelark::test::dataFile(QStringLiteral("spreadsheet/") + GetParam()), 0, true);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    EXPECT_EQ(book->fileFormat(), QString(GetParam()).endsWith("xls") ? FileFormat::Xls : FileFormat::Xlsx);
    ASSERT_EQ(book->worksheets().count(), 2);
    EXPECT_EQ(book->worksheets().item(1)->name(), "События");
    EXPECT_EQ(book->worksheets().item(2)->name(), "Справка");

    Worksheet* events = book->worksheets().item(1);
    for (int column = 1; column <= 5; ++column) {
        // The way the import reads: one column at a time, a long range from the top.
        const QString letter = QString(QChar(u'A' + column - 1));
        Range range = events->range(letter + "1:" + letter + "50000");
        ASSERT_TRUE(range.isValid());
        for (int row = 1; row <= 6; ++row)
            EXPECT_EQ(range.cells(row, 1).value(), kEventRows[row - 1][column - 1]) << "row " << row << " column " << column;
        EXPECT_EQ(range.cells(7, 1).value(), QString());
    }
    EXPECT_EQ(events->lastRow(), 6);
    EXPECT_EQ(events->lastColumn(), 5);

    Worksheet* second = book->worksheets().item(2);
    EXPECT_EQ(second->cells(1, 1).value(), "Второй лист");
    EXPECT_EQ(second->cells(2, 2).value(), "42");
    EXPECT_EQ(second->cells(3, 1).value(), "10.10.2010");
}

TEST(SpreadsheetFixtureUpdate, ACalcWorkbookIsUpdatedInPlaceAndKeepsItsOtherCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("events.xlsx");
    ASSERT_TRUE(QFile::copy(datelark::test::dataFile("spreadsheet/events.xlsx"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Application excel;
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->worksheets().item(1);
    sheet->cells(1, 1).setValue("05.05.2005");
    sheet->cells(1, 2).setValue("Заменено");
    sheet->cells(7, 4).setValue("79990000000");
    ASSERT_TRUE(book->save()) << excel.lastError().reason.toStdString();
    excel.quit();

    book = excel.workbooks().open(path, 0, true);
    ASSERT_NE(book, nullptr);
    sheet = book->worksheets().item(1);
    EXPECT_EQ(sheet->cells(1, 1).value(), "05.05.2005");
    EXPECT_EQ(sheet->cells(1, 2).value(), "Заменено");
    EXPECT_EQ(sheet->cells(1, 5).value(), "Сумма");
    EXPECT_EQ(sheet->cells(2, 1).value(), "01.02.1990");
    EXPECT_EQ(sheet->cells(4, 1).value(), "31.12.1985");
    EXPECT_EQ(sheet->cells(7, 4).value(), "79990000000");
    EXPECT_EQ(book->worksheets().item(2)->cells(3, 1).value(), "10.10.2010");
}

} // namespace

namespace {

// Formulas as a spreadsheet program saves them: the result of the last calculation is what the
// cell shows, in .xls as in .xlsx. A date before 1900 is no date Excel can hold: its number shows.
class FormulaFixture : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(MadeByCalc, FormulaFixture, ::testing::Values("formulas.xls", "formulas.xlsx"),
                         [](const auto& info) { return std::string(info.param).substr(9); });

TEST_P(FormulaFixture, FormulaCellsShowTheirResults)
{
    Application excel;
    Workbook* book = excel.workbooks().open(datelark::test::dataFile(QStringLiteral("spreadsheet/") + GetParam()), 0, true);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    Worksheet* sheet = book->worksheets().item(1);
    const QStringList shown[] = {
        {"Дата", "Событие"},
        {"05.03.1980", "Формула даты"},        // =DATE(1980;3;5)
        {"05.03.1981", "Через год"},           // =A2+365, ="Через "&"год"
        {"05.06.1995", "Текст формулой"},      // ="05.06."&"1995"
        {"-3528", "До 1900 года"},             // 03.05.1890
        {"ИСТИНА", "Логическое"},              // =1=1
        {"01.01.2000", "Обычная дата"},
    };
    const bool legacy = QString(GetParam()).endsWith("xls");
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 2; ++column) {
            // LibreOffice keeps no result of a text formula in .xls (no STRING record after it, 0 in
            // its place), so those two cells are compared in .xlsx only.
            if (legacy && ((row == 3 && column == 2) || (row == 4 && column == 1)))
                continue;
            EXPECT_EQ(sheet->cells(row, column).value(), shown[row - 1][column - 1]) << "row " << row << " column " << column;
        }
    }
}

} // namespace
