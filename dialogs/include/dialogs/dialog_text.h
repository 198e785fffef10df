#pragma once

#include <QString>

namespace datelark {

// Removes leading and trailing blanks and control characters (everything up to U+0020), the way
// the suite trims typed text.
QString trimBlanks(const QString& text);

// A number the way a Russian desktop writes it: shortest form (15 significant digits), decimal
// comma, no grouping. 1.5 gives "1,5", 75.0 gives "75".
QString russianNumber(double value);

}  // namespace datelark
