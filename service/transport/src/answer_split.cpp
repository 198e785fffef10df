/*
 * Reads the service's answers: SplitAnswer walks the text once with one index, taking either a
 * quoted field or a run of characters up to a blank or the separator, then consumes the blanks and
 * at most one separator after it. AnswerUpToNul cuts at the first NUL, and TrimAnswer strips both
 * ends with the same blank test the split uses.
 */
#include "service/answer_split.h"

namespace datelark {
namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

}  // namespace

QStringList SplitAnswer(const QString& text, QChar separator)
{
    QStringList fields;
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        // The separator is never skipped as a blank, so a control character used as the separator,
        // a tab for instance, still divides fields.
        while (i < size && isBlankOrControl(text[i]) && text[i] != separator)
            ++i;
    };

    // An empty or all-blank text never enters the loop and gives no fields at all.
    skipBlanks();
    while (i < size) {
        QString field;
        if (text[i] == u'"') {
            // Up to the closing quote, "" standing for one quote; without one, the rest of the text.
            ++i;
            while (i < size) {
                if (text[i] == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(text[i++]);
            }
        } else {
            const qsizetype start = i;
            while (i < size && !isBlankOrControl(text[i]) && text[i] != separator)
                ++i;
            field = text.mid(start, i - start);
        }
        fields.append(field);

        skipBlanks();
        if (i < size && text[i] == separator) {
            // Trace "a:": "a" is taken, the ":" is the last character, so one empty field follows.
            // With "a::b" the second ":" instead starts an empty unquoted field, giving "a", "",
            // "b".
            if (i + 1 == size)
                fields.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

QString AnswerUpToNul(QString answer)
{
    const qsizetype nul = answer.indexOf(QChar(u'\0'));
    if (nul >= 0)
        answer.truncate(nul);
    return answer;
}

QString TrimAnswer(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankOrControl(text[start]))
        ++start;
    while (end > start && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

}  // namespace datelark
