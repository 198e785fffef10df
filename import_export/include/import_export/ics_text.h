#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The content lines of iCalendar files: TEXT values escaped, lines folded at 75 octets.

namespace datelark::ics {

// "\\", ";", "," and line breaks escaped as RFC 5545 asks of TEXT values.
QString escapeText(const QString& text);
// The escapes resolved ("\n" and "\N" give a line break; an unknown escape keeps its character).
QString unescapeText(QStringView text);

// Appends the content line, folded so that no line exceeds 75 octets (a UTF-8 sequence is never
// split), ended by CR LF.
void appendFolded(QByteArray& out, QByteArrayView line);

}  // namespace datelark::ics
