#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace datelark {

// The split the service's answers are read with. Besides the separator, any character at or below
// the space (space, tab, CR, LF, other control characters) ends a field; a run of them next to a
// separator belongs to that one boundary; runs at the start and the end are ignored. A field that
// begins with a double quote runs to the matching quote ("" inside stands for one quote). An empty
// field between two separators stays, and a separator at the very end adds one empty field.
// So "a b" split at ":" gives "a" and "b": callers whose fields may hold spaces first replace
// every space by "++" and turn "++" back into a space in each field.
QStringList SplitAnswer(const QString& text, QChar separator);

// The answer as far as its first NUL character: a NUL ends the answer, as it ends a text in the
// service's own reading, so nothing after it can pose as further fields.
QString AnswerUpToNul(QString answer);

// Removes leading and trailing blanks and control characters.
QString TrimAnswer(const QString& text);

}  // namespace datelark
