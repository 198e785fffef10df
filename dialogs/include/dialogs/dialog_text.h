#pragma once

#include <QString>

namespace datelark {

// Removes leading and trailing blanks and control characters (everything up to U+0020), the way
// the suite trims typed text.
QString trimBlanks(const QString& text);

// A number the way a Russian desktop writes it: shortest form (15 significant digits), decimal
// comma, no grouping. 1.5 gives "1,5", 75.0 gives "75".
QString russianNumber(double value);

// What a phone field keeps of typed text: the digits among the first ten characters of the
// trimmed text (the country code "+7" stands before the field). A whole number written with its
// country prefix and punctuation ("+7 (916) 555-44-33", "8-916-555-44-33") gives its ten digits.
QString phoneDigits(const QString& typed);

// Ten digits beginning with 9 are a mobile number; ten others are a number, but not a mobile one.
enum class PhoneKind { Incomplete, Mobile, Other };
PhoneKind phoneKind(const QString& digits);

// Removes double quotes and line breaks (LF, CR), which cannot travel in a request line or a
// record of the events file. caret: a position in text, moved to the same place in the result.
QString withoutQuotesAndLineBreaks(const QString& text, int& caret);

}  // namespace datelark
