/*
 * Loads and saves the events file, one record per line with fields split at "|": lines starting
 * with "g" become TReminderGroup records and every other non-blank line a TReminderEvent, with
 * defaults for absent or unreadable fields. Loading collects the records from the whole text and
 * only then replaces the global Events and Groups lists. Saving writes all events and then all
 * groups. When every text field fits Windows-1251, Windows1251Lines encodes the bytes directly;
 * otherwise eventLine and groupLine build text lines. Both paths turn line breaks into spaces and
 * "|" into U+00A6, so each record stays one line with a fixed field order.
 */
#include "model/events_file.h"

#include "model/color_text.h"
#include "model/whole_number.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "platform/windows1251.h"

#include <QVarLengthArray>

#include <algorithm>

namespace datelark {
namespace {

constexpr char16_t kFieldSeparator = u'|';
constexpr char16_t kBrokenBar = u'\u00A6';  // stands for "|" inside a text field
// Calling ProcessMessages every 512 lines lets a large file load without pumping messages for
// every single line.
constexpr int kLinesBetweenMessagePumps = 512;

using Fields = QVarLengthArray<QStringView, 8>;

// The result splits at every "|", so n bars give n+1 fields. For example, "01.02|00|3|" gives
// "01.02", "00", "3" and a last empty field, and an empty line gives one empty field. The views
// point into line, which must outlive the result.
Fields splitFields(QStringView line)
{
    Fields fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype bar = line.indexOf(kFieldSeparator, start);
        if (bar < 0) {
            fields.append(line.sliced(start));
            return fields;
        }
        fields.append(line.sliced(start, bar - start));
        start = bar + 1;
    }
}

// Field numbers start at 1, so field 3 exists once at least three fields were split.
bool hasField(const Fields& fields, qsizetype number)
{
    return fields.size() >= number;
}

// The default is used only when the field is absent; a present but empty field stays empty.
QString textField(const Fields& fields, qsizetype number, const QString& absent)
{
    return hasField(fields, number) ? fields[number - 1].toString() : absent;
}

// An absent field or one that readWholeNumber rejects both read as 0.
int numberField(const Fields& fields, qsizetype number)
{
    if (!hasField(fields, number))
        return 0;
    return readWholeNumber(fields[number - 1]).value_or(0);
}

const QString kLoadingError = QStringLiteral("Loading Error");
const QString kNoGroupId = QStringLiteral("00");

}  // namespace

// Copies the split fields into a QList for callers outside this file; the views still refer to
// line.
QList<QStringView> splitRecordFields(QStringView line)
{
    const Fields fields = splitFields(line);
    return QList<QStringView>(fields.begin(), fields.end());
}

// Returns the stored QString equal to id, so events of one group share one string instead of each
// holding a copy. The search is a linear scan. Once kMaxShared ids are stored, new ids are
// returned without being remembered.
QString GroupIdTexts::shared(QStringView id)
{
    for (const QString& known : m_ids) {
        if (known == id)
            return known;
    }
    QString text = id.toString();
    if (m_ids.size() < kMaxShared)
        m_ids.append(text);
    return text;
}

// Any line whose first character is a lowercase "g" is a group record, whatever follows; an empty
// line is not.
bool isGroupLine(QStringView line)
{
    return line.startsWith(u'g');
}

// Fields are read in the order date, group, period, description, e-mail, phone and SID. The date's
// number is worked out against today, and a missing group or description becomes "00" or "Loading
// Error".
TReminderEventPtr readEventLine(QStringView line, const QDate& today, GroupIdTexts* groupIds)
{
    const Fields fields = splitFields(line);
    auto event = std::make_shared<TReminderEvent>();
    event->EventDate = textField(fields, 1, QString());
    event->EventDateNum = event->DateConvOn(today);
    // Only with a GroupIdTexts is the group text shared with earlier events of the same load.
    if (groupIds && hasField(fields, 2))
        event->EventGroup = groupIds->shared(fields[1]);
    else
        event->EventGroup = textField(fields, 2, kNoGroupId);
    event->EventPeriod = numberField(fields, 3);
    event->EventDescription = textField(fields, 4, kLoadingError);
    event->Email = textField(fields, 5, QString());
    event->Phone = textField(fields, 6, QString());
    event->SID = textField(fields, 7, QString());
    return event;
}

// Field 1 is the "g" marker and is not read. A colour that is absent or that textToColor rejects
// becomes 0.
TReminderGroupPtr readGroupLine(QStringView line)
{
    const Fields fields = splitFields(line);
    auto group = std::make_shared<TReminderGroup>();
    group->GroupId = textField(fields, 2, kNoGroupId);
    group->GroupPeriod = numberField(fields, 3);
    group->GroupName = textField(fields, 4, kLoadingError);
    group->GroupColor = hasField(fields, 5) ? textToColor(fields[4].toString()).value_or(0) : 0;
    group->ImageIndex = numberField(fields, 6);
    return group;
}

// CR, LF and a CRLF pair each become one space, so "a\r\nb" gives "a b" rather than "a  b". A "|"
// becomes U+00A6 so that it cannot split the field when read back; reading leaves U+00A6 as it is.
QString fieldText(const QString& text)
{
    QString field;
    field.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            field.append(u' ');
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == kFieldSeparator) {
            field.append(QChar(kBrokenBar));
        } else {
            field.append(c);
        }
    }
    return field;
}

// Every field, the last included, is followed by "|", so a saved event splits back into eight
// fields with the eighth empty. The period is written in decimal.
QString eventLine(const TReminderEvent& e)
{
    const QChar bar(kFieldSeparator);
    return fieldText(e.EventDate) + bar + fieldText(e.EventGroup) + bar + QString::number(e.EventPeriod) + bar
           + fieldText(e.EventDescription) + bar + fieldText(e.Email) + bar + fieldText(e.Phone) + bar
           + fieldText(e.SID) + bar;
}

// The leading "g|" makes field 1 the marker that isGroupLine looks for, which puts the id in field
// 2 as readGroupLine expects.
QString groupLine(const TReminderGroup& g)
{
    const QChar bar(kFieldSeparator);
    return QStringLiteral("g|") + fieldText(g.GroupId) + bar + QString::number(g.GroupPeriod) + bar
           + fieldText(g.GroupName) + bar + colorToText(g.GroupColor) + bar + QString::number(g.ImageIndex)
           + bar;
}

}  // namespace datelark

using namespace datelark;

// The whole file is read before any line is parsed. The function returns 0 whatever the read
// yields.
int TEvents::LoadEventsAndGroups(const QString& DataBase)
{
    if (ProcessMessages)
        ProcessMessages();
    const TextFileText content = readWholeTextFile(DataBase);
    // Taking today once gives every event the same reference date, even when a load runs across
    // midnight.
    const QDate today = Clock::today();

    std::vector<TReminderEventPtr> events;
    std::vector<TReminderGroupPtr> groups;
    // Shared group texts live only for this one load.
    GroupIdTexts groupIds;
    int sincePump = 0;
    forEachLine(content.text, [&](QStringView line) {
        if (ProcessMessages && ++sincePump == kLinesBetweenMessagePumps) {
            ProcessMessages();
            sincePump = 0;
        }
        // A blank line carries no record; skipping it keeps a later save free of empty events.
        if (line.trimmed().isEmpty())
            return;
        if (isGroupLine(line))
            groups.push_back(readGroupLine(line));
        else
            events.push_back(readEventLine(line, today, &groupIds));
    });
    // The lists are replaced only after every line has been read, so ProcessMessages callbacks
    // during reading still see the old lists.
    Events.EventsList = std::move(events);
    Groups.GroupsList = std::move(groups);
    return 0;
}

namespace {

// All six free-text fields of an event are checked; the period is written as ASCII digits, which
// always fit.
bool fitsWindows1251(const TReminderEvent& e)
{
    for (const QString* field : {&e.EventDate, &e.EventGroup, &e.EventDescription, &e.Email, &e.Phone, &e.SID}) {
        if (!datelark::fitsWindows1251(*field))
            return false;
    }
    return true;
}

// Only the id and the name are free text; the colour and the icon index are written from numbers.
bool fitsWindows1251(const TReminderGroup& g)
{
    return datelark::fitsWindows1251(g.GroupId) && datelark::fitsWindows1251(g.GroupName);
}

// Encodes the lines of the events file straight into Windows-1251 bytes, with the same field
// rules as eventLine() and groupLine(), so that a large file is written without a list of lines.
class Windows1251Lines final {
public:
    // Applies the same replacements as fieldText and maps each character through windows1251Byte,
    // then closes the field with "|". It relies on fitsWindows1251 having found a byte for every
    // character.
    void text(QStringView field)
    {
        for (qsizetype i = 0; i < field.size(); ++i) {
            const char16_t c = field[i].unicode();
            if (c == u'\r' || c == u'\n') {
                m_bytes.append(' ');
                if (c == u'\r' && i + 1 < field.size() && field[i + 1] == u'\n')
                    ++i;
            } else if (c == kFieldSeparator) {
                m_bytes.append(char(windows1251Byte(kBrokenBar)));
            } else {
                m_bytes.append(char(windows1251Byte(c)));
            }
        }
        m_bytes.append('|');
    }
    // Decimal digits and "-" are the same bytes in ASCII and Windows-1251.
    void number(int value)
    {
        m_bytes.append(QByteArray::number(value));
        m_bytes.append('|');
    }
    // Each line ends with CRLF.
    void endLine() { m_bytes.append("\r\n", 2); }
    void reserve(qsizetype size) { m_bytes.reserve(size); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

QByteArray windows1251EventsFile()
{
    Windows1251Lines out;
    // Reserving about 80 bytes per event plus 4096 is only a starting size; the QByteArray grows
    // past it as needed.
    out.reserve(qsizetype(Events.EventsList.size()) * 80 + 4096);
    for (const auto& event : Events.EventsList) {
        const TReminderEvent& e = *event;
        out.text(e.EventDate);
        out.text(e.EventGroup);
        out.number(e.EventPeriod);
        out.text(e.EventDescription);
        out.text(e.Email);
        out.text(e.Phone);
        out.text(e.SID);
        out.endLine();
    }
    for (const auto& group : Groups.GroupsList) {
        const TReminderGroup& g = *group;
        // Writes "g|" as field 1, so a byte-written group line reads back like one from groupLine.
        out.text(u"g");
        out.text(g.GroupId);
        out.number(g.GroupPeriod);
        out.text(g.GroupName);
        out.text(colorToText(g.GroupColor));
        out.number(g.ImageIndex);
        out.endLine();
    }
    return out.bytes();
}

}  // namespace

// The encoding is chosen for the whole file: one field that does not fit sends every line through
// the text path. The function returns 0 when the atomic write succeeds and -1 when it fails.
int TEvents::SaveEventsAndGroups(const QString& DataBase)
{
    // std::all_of stops at the first record that does not fit.
    const bool windows1251 =
        std::all_of(Events.EventsList.begin(), Events.EventsList.end(), [](const auto& e) { return fitsWindows1251(*e); })
        && std::all_of(Groups.GroupsList.begin(), Groups.GroupsList.end(),
                       [](const auto& g) { return fitsWindows1251(*g); });
    if (windows1251)
        return writeBytesAtomically(DataBase, windows1251EventsFile()) ? 0 : -1;

    // Text that Windows-1251 cannot hold: the whole file goes out as UTF-8 with a byte-order mark.
    QStringList lines;
    lines.reserve(qsizetype(Events.EventsList.size() + Groups.GroupsList.size()));
    for (const auto& event : Events.EventsList)
        lines.append(eventLine(*event));
    for (const auto& group : Groups.GroupsList)
        lines.append(groupLine(*group));
    return writeTextFileAtomically(DataBase, lines) ? 0 : -1;
}
