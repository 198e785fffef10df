#pragma once

#include <QColor>
#include <QString>

namespace datelark {

// What the SMS page makes of the text typed into its number edit.
struct PhoneInput {
    enum class Kind {
        Incomplete,  // fewer than 10 digits: red, the counter shows what is missing
        Mobile,      // 10 digits beginning with 9: green
        Other,       // 10 digits, another first digit: orange
    };
    QString digits;  // the digits among the first 10 characters of the trimmed text
    Kind kind = Kind::Incomplete;
    int digitsLeft = 10;  // 10 minus the digits, never below 0
    QColor color;         // for the counter, the edit's frame and its text
};

PhoneInput readPhoneInput(const QString& text);

}  // namespace datelark
