// Writing the events file: every record on one line, in Windows-1251 when it can hold the text.

#include "events_file_format.h"
#include "model/events_file.h"

#include "model/color_text.h"
#include "model/events_file_sync.h"
#include "platform/text_file.h"
#include "platform/windows1251.h"

#include <QStringList>

#include <optional>

namespace datelark {

using events_file_format::kBrokenBar;
using events_file_format::kFieldSeparator;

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

QString eventLine(const TReminderEvent& e)
{
    const QChar bar(kFieldSeparator);
    return fieldText(e.EventDate) + bar + fieldText(e.EventGroup) + bar + QString::number(e.EventPeriod) + bar
           + fieldText(e.EventDescription) + bar + fieldText(e.Email) + bar + fieldText(e.Phone) + bar
           + fieldText(e.SID) + bar;
}

QString groupLine(const TReminderGroup& g)
{
    const QChar bar(kFieldSeparator);
    return QStringLiteral("g|") + fieldText(g.GroupId) + bar + QString::number(g.GroupPeriod) + bar
           + fieldText(g.GroupName) + bar + colorToText(g.GroupColor) + bar + QString::number(g.ImageIndex)
           + bar;
}

}  // namespace datelark

using namespace datelark;

namespace {

// Encodes the lines of the events file straight into Windows-1251 bytes, with the same field
// rules as eventLine() and groupLine(), so that a large file is written without a list of lines.
class Windows1251Lines final {
public:
    void text(QStringView field)
    {
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + field.size() + 1);
        char* const begin = m_bytes.data() + at;
        char* out = begin;
        for (qsizetype i = 0; i < field.size(); ++i) {
            const char16_t c = field[i].unicode();
            if (c == u'\r' || c == u'\n') {
                *out++ = ' ';
                if (c == u'\r' && i + 1 < field.size() && field[i + 1] == u'\n')
                    ++i;
            } else if (c == kFieldSeparator) {
                *out++ = char(windows1251Byte(kBrokenBar));
            } else {
                const int b = windows1251Byte(c);
                m_fits = m_fits && b >= 0;
                *out++ = char(b);
            }
        }
        *out++ = '|';
        m_bytes.resize(at + (out - begin));
    }
    void number(int value)
    {
        m_bytes.append(QByteArray::number(value));
        m_bytes.append('|');
    }
    void endLine() { m_bytes.append("\r\n", 2); }
    void reserve(qsizetype size) { m_bytes.reserve(size); }
    // False once a text held a character that Windows-1251 has no byte for.
    bool fits() const { return m_fits; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_fits = true;
};

// The whole file in Windows-1251; nullopt when some text cannot be written in it.
std::optional<QByteArray> windows1251EventsFile()
{
    Windows1251Lines out;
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
        out.text(u"g");
        out.text(g.GroupId);
        out.number(g.GroupPeriod);
        out.text(g.GroupName);
        out.text(colorToText(g.GroupColor));
        out.number(g.ImageIndex);
        out.endLine();
    }
    if (!out.fits())
        return std::nullopt;
    return out.bytes();
}

}  // namespace

QByteArray datelark::eventsFileBytes()
{
    // A file whose Windows-1251 bytes begin like a byte-order mark would be read back as UTF-8 or
    // UTF-16; it goes out as UTF-8 with a mark, as text that Windows-1251 cannot hold does.
    std::optional<QByteArray> bytes = windows1251EventsFile();
    if (bytes && !beginsLikeByteOrderMark(*bytes))
        return std::move(*bytes);

    QStringList lines;
    lines.reserve(qsizetype(Events.EventsList.size() + Groups.GroupsList.size()));
    for (const auto& event : Events.EventsList)
        lines.append(eventLine(*event));
    for (const auto& group : Groups.GroupsList)
        lines.append(groupLine(*group));
    return encodeTextFile(lines);
}

int TEvents::SaveEventsAndGroups(const QString& DataBase)
{
    return events_file_sync::save(DataBase).ok ? 0 : -1;
}
