#pragma once

#include "dialogs/dialog_text.h"

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace datelark {

// A phone edit's room: ten digits typed, or a whole number pasted with its prefix and punctuation
// ("+7 (916) 555-44-33"), of which the digits are kept.
inline constexpr int kPhoneEditMaxLength = 24;

// Keeps a phone edit to the digits phoneDigits leaves of its text, the caret where it was.
// Returns those digits.
QString filterPhoneEdit(QLineEdit* edit);

// Shows what kind of number the digits are: red with the counter shown while incomplete, green
// with the check mark (counter hidden) for a mobile number, orange without the check mark for any
// other ten digits. Returns the colour for the field's frame, text and counter.
QColor showPhoneKind(PhoneKind kind, QLabel* counter, QWidget* checkMark);

// Removes double quotes and line breaks from a text edit as they are typed, the caret kept in
// place. Returns the text.
QString filterMessageEdit(QPlainTextEdit* edit);

}  // namespace datelark
