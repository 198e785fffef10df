#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace datelark::spreadsheet {

// A number as Excel hands it over on a Russian system: the shortest form with at most 15
// significant digits, a decimal comma, whole numbers below 10^15 without an exponent.
QString numberText(double value);

// A date-formatted serial day number as "DD.MM.YYYY", "DD.MM.YYYY H:MM:SS" or, below one day,
// "H:MM:SS". nullopt for a serial outside Excel's dates (negative, past 31.12.9999).
std::optional<QString> dateText(double serial, bool date1904);

// True for the number formats Excel shows as dates or times: the built-in ones by number and any
// format code with day, month, year, hour or second parts outside quoted text.
bool isBuiltInDateFormat(int numFmtId);
bool isDateFormatCode(QStringView formatCode);

// "A1" style names of columns: 1 -> "A", 27 -> "AA"; and back (0 when not a column name).
QString columnName(int column);

// Reads "B3" or "$B$3" into row and column; false when it is no cell reference within the limits.
bool parseCellReference(QStringView text, int* row, int* column);

// The OOXML escape of characters XML cannot hold: "_x0001_" for U+0001, "_x005F_" for a literal
// "_" that starts such a pattern.
QString decodeOoxmlEscapes(const QString& text);
// controlCharacters false: only literal patterns are protected (for writers that escape control
// characters themselves, such as libxlsxwriter).
QString encodeOoxmlEscapes(const QString& text, bool controlCharacters = true);

} // namespace datelark::spreadsheet
