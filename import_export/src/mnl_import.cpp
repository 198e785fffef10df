/*
 * Imports an MNL list into the events. importMnlFile reads the bytes, settles their encoding with
 * importedBytes and decodeImported, and hands the text to appendMnlText. appendMnlText splits each
 * line at "|" into date, group, period and description. Events are added through a
 * DescriptionIndex, so a description already among the events, or repeated in the file, is
 * skipped. LoadFromMNL keeps only the count.
 */
#include "import_export/description_index.h"
#include "import_export/imported_text.h"
#include "import_export/mnl_file.h"
#include "platform/text_file.h"

#include <algorithm>

using namespace datelark;

namespace datelark {

// Digits DDMM or DDMMYYYY become "DD.MM" or "DD.MM.YYYY": "25122024" gives "25.12.2024" and "2512"
// gives "25.12". Digits beyond the eighth are dropped, and empty input gives empty text.
QString mnlDateText(QStringView digits)
{
    if (digits.isEmpty())
        return {};
    QString date = digits.left(2).toString() + u'.' + digits.mid(2, 2).toString();
    if (digits.size() > 4)
        date += u'.' + digits.mid(4, 4).toString();
    return date;
}

int appendMnlText(TEvents& events, const QString& text)
{
    const std::size_t before = events.EventsList.size();
    DescriptionIndex index(events);
    forEachLine(QStringView(text), [&](QStringView line) {
        // Blank lines and lines starting with 'g' are not read as events.
        if (line.trimmed().isEmpty() || line.startsWith(u'g'))
            return;
        // split always yields at least one field, so fields[0] exists; missing later fields get
        // the defaults below.
        const QList<QStringView> fields = line.split(u'|');
        auto event = std::make_shared<TReminderEvent>();
        const QStringView dateField = fields[0].trimmed();
        // A date that cannot be read keeps its text, so that the event arrives (never actual)
        // and can be corrected in the Control Center instead of being lost. Only digits are a
        // Mindlet date: "25 12" cut into pieces would be read as 25 January.
        const bool digits = std::all_of(dateField.begin(), dateField.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        event->EventDate = digits ? mnlDateText(dateField) : dateField.toString();
        event->EventDateNum = event->DateConv();
        // When the dotted form converts to 0, the raw digits are kept instead, as is already done
        // for text that is not all digits.
        if (digits && event->EventDateNum == 0 && !dateField.isEmpty())
            event->EventDate = dateField.toString();
        // Without a group field the group is "00"; an unreadable period becomes 0.
        event->EventGroup = fields.size() > 1 ? fields[1].trimmed().toString() : QStringLiteral("00");
        if (fields.size() > 2) {
            bool ok = false;
            const int period = fields[2].trimmed().toInt(&ok);
            event->EventPeriod = ok ? period : 0;
        }
        // A line without a description field gets a placeholder text. An empty description drops
        // the event, and so does one already in the index.
        event->EventDescription =
            fields.size() > 3 ? fields[3].trimmed().toString() : QStringLiteral("Loading Error");
        if (!event->EventDescription.isEmpty() && !index.contains(event->EventDescription))
            index.append(events, std::move(event));
    });
    // The count is the growth of the list, so lines that were skipped are not counted.
    return int(events.EventsList.size() - before);
}

FileOutcome importMnlFile(TEvents& events, const QString& path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    // An unreadable file gives false, zero and a reason. A readable file gives true even when no
    // event was added.
    if (!bytes)
        return {false, 0, unreadableFileReason(path)};
    const ImportedBytes imported = importedBytes(*bytes);
    return {true, appendMnlText(events, decodeImported(imported.bytes, imported.encoding)), {}};
}

}  // namespace datelark

int LoadFromMNL(TEvents& events, const QString& FN)
{
    return importMnlFile(events, FN).count;
}
