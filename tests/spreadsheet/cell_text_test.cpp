// The texts of numbers and dates, date format detection and cell references, case by case.

#include "cell_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace datelark::spreadsheet;

// Numbers keep at most 15 significant digits, so 0.1 + 0.2 shows as 0,3 and 1/3 as fifteen threes.
// Negative zero shows as 0 and the decimal separator is a comma. Very small or large values take
// an uppercase E with no plus sign, while 0.000123 stays plain.
TEST(SpreadsheetCellText, NumbersInTheirShortestFormWithADecimalComma)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {75.5, "75,5"},
        {79031112233.0, "79031112233"},
        {89161234567.0, "89161234567"},
        {999999999999999.0, "999999999999999"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {-2.25, "-2,25"},
        {1e-5, "1E-5"},
        {1.5e20, "1,5E20"},
        {1234567.125, "1234567,125"},
        {0.000123, "0,000123"},
    };
    // Streaming the value makes a failing case identify itself.
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), QString::fromUtf8(c.shown)) << c.value;
}

// In the 1900 system serial 1 is 01.01.1900, and 60 is 29.02.1900, a day that year never had, as
// Excel counts. A fraction is the time: 0.4375 × 24 = 10.5, giving 10:30:00. Below one day only
// the time shows, with no leading zero on the hour. Rounding to the second can reach the next
// midnight, and the time is then dropped. In the 1904 system serial 0 is 01.01.1904, and 31443 +
// 1462 = 32905 gives the same date as the 1900 case.
TEST(SpreadsheetCellText, DatesAsTheRussianShortDate)
{
    const struct {
        double serial;
        bool date1904;
        const char* shown;
    } cases[] = {
        {32905, false, "01.02.1990"},
        {45356, false, "05.03.2024"},
        {45356.4375, false, "05.03.2024 10:30:00"},
        {45356.999999999, false, "06.03.2024"},  // rounds to the next midnight
        {0.75, false, "18:00:00"},
        {0.0416666666667, false, "1:00:00"},
        {1, false, "01.01.1900"},
        {59, false, "28.02.1900"},
        {60, false, "29.02.1900"},
        {61, false, "01.03.1900"},
        {2958465, false, "31.12.9999"},
        {0, true, "01.01.1904"},
        {31443, true, "01.02.1990"},
    };
    for (const auto& c : cases) {
        const auto shown = dateText(c.serial, c.date1904);
        ASSERT_TRUE(shown.has_value()) << c.serial;
        EXPECT_EQ(*shown, QString::fromUtf8(c.shown)) << c.serial;
    }
    // Negative serials, serials past 31.12.9999 and NaN give no text at all.
    EXPECT_FALSE(dateText(-1, false).has_value());
    EXPECT_FALSE(dateText(2958466, false).has_value());
    EXPECT_FALSE(dateText(std::nan(""), false).has_value());
}

// A code is a date only when a date or time letter appears outside quotes and not after a
// backslash, in either case. Bracketed tags such as [$-419] or [Red] are skipped, while [h] still
// counts as time.
TEST(SpreadsheetCellText, DateFormatsFromTheirCodes)
{
    const struct {
        const char* code;
        bool date;
    } cases[] = {
        {"dd.mm.yyyy", true},
        {"d/m/yy", true},
        {"[$-419]d mmmm yyyy;@", true},
        {"[$-F800]dddd, mmmm dd, yyyy", true},
        {"yyyy-mm-dd hh:mm", true},
        {"hh:mm:ss", true},
        {"[h]:mm", true},
        {"mmm-yy", true},
        {"DD.MM.YYYY", true},
        {"General", false},
        {"0.00", false},
        {"#,##0.00\\ \"₽\"", false},
        {"0\" дней\"", false},
        {"0.00E+00", false},
        {"[Red]#,##0;[Blue]-#,##0", false},
        {"#,##0;\"d\"", false},  // a date letter only in a later section, quoted anyway
        {"_-* #,##0_-;-* #,##0_-;_-* \"-\"_-;_-@_-", false},
        {"@", false},
        {"\\d0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDateFormatCode(QString::fromUtf8(c.code)), c.date) << c.code;

    // Built-in ids are judged by number alone, with no format code to look at.
    for (int id : {14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 30, 36, 45, 46, 47, 50, 57})
        EXPECT_TRUE(isBuiltInDateFormat(id)) << id;
    for (int id : {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 37, 38, 48, 49})
        EXPECT_FALSE(isBuiltInDateFormat(id)) << id;
}

// The letters may take either case and each part may take a dollar sign. The limits are column XFD
// (16384) and row 1048576, and row 0, ranges, spaces, a row before the letters and non-Latin
// letters are all refused.
TEST(SpreadsheetCellText, CellReferencesAndColumnNames)
{
    const struct {
        const char* text;
        int row, column;
    } good[] = {{"A1", 1, 1}, {"$B$3", 3, 2}, {"z26", 26, 26}, {"AA100", 100, 27}, {"XFD1048576", 1048576, 16384}};
    for (const auto& c : good) {
        int row = 0, column = 0;
        ASSERT_TRUE(parseCellReference(QString::fromLatin1(c.text), &row, &column)) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
    for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:B2", "1A", "A 1", "Ж1"}) {
        int row = 0, column = 0;
        EXPECT_FALSE(parseCellReference(QString::fromUtf8(bad), &row, &column)) << bad;
    }
    // Names count in base 26 with no zero digit: 26 is Z, 27 is AA.
    EXPECT_EQ(columnName(1), "A");
    EXPECT_EQ(columnName(12), "L");
    EXPECT_EQ(columnName(27), "AA");
    EXPECT_EQ(columnName(16384), "XFD");
}

// _xHHHH_ with four hex digits becomes that character, and _x005F_ stands for the underscore
// itself, so a literal _x0041_ survives. A sequence with bad hex stays as written. Encoding then
// decoding must give back any text, control characters included.
TEST(SpreadsheetCellText, OoxmlEscapesRoundTrip)
{
    EXPECT_EQ(decodeOoxmlEscapes("a_x000D_b"), QStringLiteral("a\rb"));
    EXPECT_EQ(decodeOoxmlEscapes("_x005F_x0041_"), QStringLiteral("_x0041_"));
    EXPECT_EQ(decodeOoxmlEscapes("_xZZZZ_ stays"), QStringLiteral("_xZZZZ_ stays"));
    for (const QString& text : {QStringLiteral("plain"), QStringLiteral("bell\x07"), QStringLiteral("_x0041_ literal"),
                               QStringLiteral("tab\tline\nend")}) {
        EXPECT_EQ(decodeOoxmlEscapes(encodeOoxmlEscapes(text)), text);
    }
    EXPECT_EQ(encodeOoxmlEscapes(QStringLiteral("\x01")), QStringLiteral("_x0001_"));
}
