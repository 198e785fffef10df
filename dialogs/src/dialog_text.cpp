/*
 * Text helpers for the dialogs: trimming blanks, writing numbers with a decimal comma, reducing
 * typed phones to digits and classifying them, and removing quotes and line breaks without moving
 * the caret off its character.
 */
#include "dialogs/dialog_text.h"

#include "model/events.h"

namespace datelark {

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit at or below 0x20 counts as blank, control characters included.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString russianNumber(double value)
{
    // Up to 15 significant digits, then the point becomes a comma, e.g. 1.5 gives "1,5".
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString phoneDigits(const QString& typed)
{
    // A whole number as it is written down or pasted, "+7 (916) 555-44-33" or "8 916 555-44-33",
    // goes the way of the phones the Control Center stores: country prefix and punctuation off.
    const QString whole = TEvents::ClearPhone(trimBlanks(typed));
    // If ClearPhone leaves exactly 10 characters they are used; otherwise only the digits among
    // the first 10 trimmed characters remain, so the result can be shorter.
    if (whole.size() == 10)
        return whole;
    QString digits;
    for (const QChar c : trimBlanks(typed).left(10))
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

PhoneKind phoneKind(const QString& digits)
{
    if (digits.size() != 10)
        return PhoneKind::Incomplete;
    // Ten digits starting with 9 are mobile, e.g. "9165554433"; ten digits starting otherwise are
    // Other.
    return digits.startsWith(u'9') ? PhoneKind::Mobile : PhoneKind::Other;
}

QString withoutQuotesAndLineBreaks(const QString& text, int& caret)
{
    QString clean;
    clean.reserve(text.size());
    int removedBeforeCaret = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\n' || c == u'\r') {
            // Each removed character before the caret moves it back one, e.g. a"b with caret 3
            // gives ab with caret 2.
            if (i < caret)
                ++removedBeforeCaret;
            continue;
        }
        clean.append(c);
    }
    caret = qBound(0, caret - removedBeforeCaret, int(clean.size()));
    return clean;
}

}  // namespace datelark
