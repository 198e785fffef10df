// Reading the events file: records split at "|", absent or unusable fields take their defaults.

#include "events_file_records.h"

#include "model/events_file_sync.h"
#include "platform/clock.h"

namespace datelark {

using namespace events_file_records;

// Every field is split off; the views point into line.
QList<QStringView> splitRecordFields(QStringView line)
{
    const RecordFields<QStringView> fields(line);
    QList<QStringView> list;
    for (qsizetype i = 1; i <= fields.size(); ++i)
        list.append(fields.view(i));
    return list;
}

// For byte views, each byte is compared after mapping it through Windows-1251, so a known id is
// found without decoding the field. The explicit instantiations below cover both view types.
template <typename View>
QString GroupIdTexts::shared(View id)
{
    for (const QString& known : m_ids) {
        if (RecordFields<View>::sameText(known, id))
            return known;
    }
    QString text = RecordFields<View>::toText(id);
    if (m_ids.size() < kMaxShared)
        m_ids.append(text);
    return text;
}
template QString GroupIdTexts::shared(QStringView);
template QString GroupIdTexts::shared(QByteArrayView);

bool isGroupLine(QStringView line)
{
    return line.startsWith(u'g');
}

TReminderEventPtr readEventLine(QStringView line, const QDate& today, GroupIdTexts* groupIds)
{
    NextOccurrences dates(today);
    return readEvent(line, dates, groupIds);
}

TReminderGroupPtr readGroupLine(QStringView line)
{
    return readGroup(line);
}

}  // namespace datelark

using namespace datelark;

namespace {

template <typename View>
void readRecords(View text, const QDate& today, std::vector<TReminderEventPtr>& events,
                 std::vector<TReminderGroupPtr>& groups)
{
    // One GroupIdTexts and one NextOccurrences serve every line of the file.
    GroupIdTexts groupIds;
    NextOccurrences dates(today);
    int sincePump = 0;
    forEachLine(text, [&](View line) {
        if (TEvents::ProcessMessages && ++sincePump == kLinesBetweenMessagePumps) {
            TEvents::ProcessMessages();
            sincePump = 0;
        }
        // A blank line carries no record; skipping it keeps a later save free of empty events.
        if (isBlank(line))
            return;
        // isBlank accepts an empty line, so a line that reaches this point has a first character
        // for front().
        if (line.front() == 'g')
            groups.push_back(readGroup(line));
        else
            events.push_back(readEvent(line, dates, &groupIds));
    });
}

}  // namespace

namespace datelark {

// Bytes without a byte-order mark are read as Windows-1251 straight from the buffer. With a mark,
// decodeText decodes the whole text first.
void readEventsFileBytes(const QByteArray& bytes, const QDate& today, std::vector<TReminderEventPtr>& events,
                         std::vector<TReminderGroupPtr>& groups)
{
    if (!startsWithByteOrderMark(bytes)) {
        readRecords(QByteArrayView(bytes), today, events, groups);
        return;
    }
    const QString text = decodeText(bytes);
    readRecords(QStringView(text), today, events, groups);
}

}  // namespace datelark

int TEvents::LoadEventsAndGroups(const QString& DataBase)
{
    if (ProcessMessages)
        ProcessMessages();
    // The file read is saveTargetOf(DataBase), not DataBase itself.
    const FileRead read = readFileChecked(saveTargetOf(DataBase));

    std::vector<TReminderEventPtr> events;
    std::vector<TReminderGroupPtr> groups;
    if (read.bytes)
        readEventsFileBytes(*read.bytes, Clock::today(), events, groups);
    // The read is passed to rememberRead together with the parsed lists before those lists are
    // handed to the globals.
    events_file_sync::rememberRead(DataBase, read, events, groups);
    Events.EventsList = std::move(events);
    Groups.GroupsList = std::move(groups);
    // A file that exists but cannot be read is reported, and no save writes over it.
    return read.exists && !read.bytes ? -1 : 0;
}
