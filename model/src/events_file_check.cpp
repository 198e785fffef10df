/*
 * Checks an events file line by line without loading it, counting group and event records and
 * noting, for each line, every field that a load would replace with a default. It uses the
 * loader's own field splitting and group test, so each line is judged the way it would be read.
 * Findings carry 1-based line numbers.
 */
#include "model/events_file_check.h"

#include "model/color_text.h"
#include "model/day_number.h"
#include "model/events_file.h"
#include "model/whole_number.h"
#include "platform/text_file.h"

namespace datelark {
namespace {

// An absent field and one that readWholeNumber rejects are both reported, since a load gives both
// 0.
void checkNumber(const QList<QStringView>& fields, qsizetype number, const char* name, QStringList& problems)
{
    if (fields.size() < number)
        problems << QStringLiteral("%1 absent, 0 used").arg(QLatin1String(name));
    else if (!readWholeNumber(fields[number - 1]))
        problems << QStringLiteral("%1 \"%2\" is not a whole number, 0 used")
                        .arg(QLatin1String(name), fields[number - 1].toString());
}

// Only absence is reported, because any text that is present is used as it stands.
void checkText(const QList<QStringView>& fields, qsizetype number, const char* name, const char* fallback,
               QStringList& problems)
{
    if (fields.size() < number)
        problems << QStringLiteral("%1 absent, \"%2\" used").arg(QLatin1String(name), QLatin1String(fallback));
}

QStringList groupProblems(const QList<QStringView>& fields)
{
    QStringList problems;
    checkText(fields, 2, "group id", "00", problems);
    checkNumber(fields, 3, "warning period", problems);
    checkText(fields, 4, "group name", "Loading Error", problems);
    if (fields.size() < 5)
        problems << QStringLiteral("colour absent, black used");
    else if (!textToColor(fields[4].toString()))
        problems << QStringLiteral("colour \"%1\" unreadable, black used").arg(fields[4].toString());
    checkNumber(fields, 6, "icon index", problems);
    return problems;
}

// A date with fewer than five characters is reported, and so is one whose first five do not form a
// valid day and month in the year 2000. Since 2000 is a leap year, "29.02" passes, while "31.04"
// is reported.
QStringList eventProblems(const QList<QStringView>& fields)
{
    QStringList problems;
    const QString date = fields.value(0).toString();
    if (date.size() <= 4)
        problems << QStringLiteral("date \"%1\" is too short: never shown").arg(date);
    else if (!readDayFirstDate(QString(date.left(5) + QStringLiteral(".2000"))).isValid())
        problems << QStringLiteral("date \"%1\" cannot be read as DD.MM: never shown").arg(date);
    checkText(fields, 2, "group id", "00", problems);
    checkNumber(fields, 3, "warning period", problems);
    checkText(fields, 4, "description", "Loading Error", problems);
    checkText(fields, 5, "e-mail", "", problems);
    checkText(fields, 6, "phone", "", problems);
    checkText(fields, 7, "SMS reminder id", "", problems);
    return problems;
}

}  // namespace

EventsFileReport checkEventsFile(const QString& path)
{
    EventsFileReport report;
    const TextFileContent content = readTextFile(path);
    report.readable = content.readable;
    // Line numbers are i + 1 and count blank lines, so they match the file even though blank lines
    // are skipped.
    for (qsizetype i = 0; i < content.lines.size(); ++i) {
        const QString& line = content.lines[i];
        if (QStringView(line).trimmed().isEmpty())
            continue;
        const QList<QStringView> fields = splitRecordFields(line);
        const bool group = isGroupLine(line);
        (group ? report.groups : report.events) += 1;
        QStringList problems = group ? groupProblems(fields) : eventProblems(fields);
        if (!problems.isEmpty())
            report.findings.push_back({int(i + 1), problems});
    }
    return report;
}

}  // namespace datelark
