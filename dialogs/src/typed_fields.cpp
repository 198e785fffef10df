/*
 * Helpers shared by the input fields. They reduce a phone edit to digits and a message edit to
 * text without quotes or line breaks, keeping the caret usable in both. showPhoneKind sets the
 * check mark and digit counter for a phone number's kind and returns the colour to use.
 */
#include "dialogs/typed_fields.h"

#include "look/colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace datelark {

QString filterPhoneEdit(QLineEdit* edit)
{
    const QString digits = phoneDigits(edit->text());
    // The text is rewritten only when filtering changed it; rewriting fires textChanged again. The
    // caret is clamped to the new length: caret 12 in a text cut to 10 digits lands at 10.
    if (digits != edit->text()) {
        const int caret = edit->cursorPosition();
        edit->setText(digits);
        edit->setCursorPosition(qMin(caret, int(digits.size())));
    }
    return digits;
}

QColor showPhoneKind(PhoneKind kind, QLabel* counter, QWidget* checkMark)
{
    switch (kind) {
    case PhoneKind::Incomplete:
        checkMark->hide();
        counter->show();
        return look::toQColor(look::kRed);
    case PhoneKind::Mobile:
        checkMark->show();
        counter->hide();
        return look::toQColor(look::kGreen);
    // An "other" number hides the mark and leaves the counter as it was.
    case PhoneKind::Other:
        checkMark->hide();
        return look::toQColor(look::kOrange);
    }
    // An unlisted kind returns an invalid QColor.
    return {};
}

QString filterMessageEdit(QPlainTextEdit* edit)
{
    const QString typed = edit->toPlainText();
    int caret = edit->textCursor().position();
    // caret is handed over and then used as the position to restore after the rewrite.
    const QString clean = withoutQuotesAndLineBreaks(typed, caret);
    if (clean != typed) {
        edit->setPlainText(clean);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(caret);
        edit->setTextCursor(cursor);
    }
    return clean;
}

}  // namespace datelark
