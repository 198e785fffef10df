#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace datelark {

// Message markup: one paragraph per line, each "colour=text". The colour (0x00BBGGRR) is written
// in decimal or, after "$", in hexadecimal; the text is everything after the first "=".
struct MessageParagraph {
    std::uint32_t color = 0;
    QString text;
};

struct MessageMarkup {
    bool ok = false;
    QList<MessageParagraph> paragraphs;
    int errorLine = -1;  // first line (from 0) whose colour part is not an integer
    QString errorText;   // the offending colour part, for the caller's diagnostics
};

// Splits at LF, CR or CR LF (a trailing line break adds no line) and reads every line; one
// unreadable colour makes the whole markup unreadable.
MessageMarkup parseMessageMarkup(const QString& Txt);

// An integer as the markup writes it: optional blanks and sign, then decimal digits or "$" and
// hexadecimal digits; 32 bits, negative values wrap as the platform's colour integers do.
bool parseMarkupInteger(const QString& text, std::uint32_t& value);

// Lines the box reserves: per paragraph ceil(length / 30), an empty text none.
int displayLineCount(const QList<MessageParagraph>& paragraphs);

// Outer height of the box for that many lines.
int messageBoxHeight(int displayLines);

}  // namespace datelark
