#pragma once

#include <QStringView>
#include <optional>

namespace datelark {

// A 32-bit whole number as the files write it: an optional sign and decimal digits, or "$" and up
// to eight hexadecimal digits (whose value may wrap to a negative number). Anything else,
// including an empty text and a value out of range, is not a number.
std::optional<int> readWholeNumber(QStringView text);

}  // namespace datelark
