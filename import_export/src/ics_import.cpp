#include "import_export/description_index.h"
#include "import_export/ics_file.h"
#include "import_export/ics_text.h"
#include "import_export/imported_text.h"
#include "platform/text_file.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>

namespace datelark {
namespace {

// Leads longer than a year mean "always"; the cap also keeps hostile durations from overflowing.
constexpr qint64 kLongestLeadSeconds = 366LL * 86400;
constexpr qint64 kSecondsPerDay = 86400;

// One content line, unfolded: "DTSTART;TZID=Europe/Moscow:19800312T000000".
struct ContentLine {
    QString name;  // upper case
    QList<std::pair<QString, QString>> params;  // names upper case, values unquoted
    QStringView value;

    QString param(QStringView key) const
    {
        for (const auto& [name, value] : params) {
            if (name == key)
                return value;
        }
        return {};
    }
};

// Splits at the separator outside double quotes (parameter values may quote ":" and ";").
qsizetype indexOutsideQuotes(QStringView text, QChar separator, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (!quoted && text[i] == separator)
            return i;
    }
    return -1;
}

std::optional<ContentLine> contentLine(QStringView line)
{
    const qsizetype colon = indexOutsideQuotes(line, u':');
    if (colon <= 0)
        return std::nullopt;
    ContentLine result;
    result.value = line.sliced(colon + 1);
    const QStringView head = line.first(colon);
    qsizetype start = 0;
    bool first = true;
    while (start <= head.size()) {
        qsizetype end = indexOutsideQuotes(head, u';', start);
        if (end < 0)
            end = head.size();
        const QStringView part = head.sliced(start, end - start).trimmed();
        if (first) {
            result.name = part.toString().toUpper();
            first = false;
        } else {
            const qsizetype eq = part.indexOf(u'=');
            QString value = eq < 0 ? QString() : part.sliced(eq + 1).toString();
            value.remove(u'"');
            result.params.append({(eq < 0 ? part : part.first(eq)).toString().toUpper(), value});
        }
        start = end + 1;
    }
    return result;
}

// "19800312", "19800312T000000", "19800311T210000Z": the day of the event. A time in UTC is taken
// to the local day; a time of a named zone or a floating one keeps its own day.
QDate startDay(const ContentLine& line)
{
    const QStringView value = line.value.trimmed();
    if (value.size() < 8)
        return {};
    const QDate day = QDate::fromString(value.first(8).toString(), QStringLiteral("yyyyMMdd"));
    if (!day.isValid() || value.size() == 8)
        return day;
    if (value.size() >= 15 && value[8] == u'T' && value.endsWith(u'Z')) {
        const QDateTime utc = QDateTime::fromString(value.first(15).toString(), QStringLiteral("yyyyMMdd'T'HHmmss"));
        if (utc.isValid())
            return QDateTime(utc.date(), utc.time(), Qt::UTC).toLocalTime().date();
    }
    return day;
}

// A duration of RFC 5545 ("-P1DT12H", "-PT15M", "P2W") in seconds, held within a year either way;
// nullopt when it is not one.
std::optional<qint64> durationSeconds(QStringView text)
{
    text = text.trimmed();
    qint64 sign = 1;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        sign = text.front() == u'-' ? -1 : 1;
        text = text.sliced(1);
    }
    if (text.isEmpty() || text.front() != u'P')
        return std::nullopt;
    qint64 total = 0;
    qint64 number = -1;
    bool inTime = false;
    for (const QChar c : text.sliced(1)) {
        if (c.isDigit()) {
            number = qMin<qint64>(qMax<qint64>(number, 0) * 10 + c.digitValue(), kLongestLeadSeconds);
            continue;
        }
        if (c == u'T' && number < 0) {
            inTime = true;
            continue;
        }
        if (number < 0)
            return std::nullopt;
        qint64 unit = 0;
        if (c == u'W' && !inTime)
            unit = 7 * kSecondsPerDay;
        else if (c == u'D' && !inTime)
            unit = kSecondsPerDay;
        else if (c == u'H' && inTime)
            unit = 3600;
        else if (c == u'M' && inTime)
            unit = 60;
        else if (c == u'S' && inTime)
            unit = 1;
        else
            return std::nullopt;
        total = qMin(total + number * unit, 2 * kLongestLeadSeconds);
        number = -1;
    }
    if (number >= 0)
        return std::nullopt;
    return sign * total;
}

bool repeatsEveryYear(QStringView rule)
{
    bool yearly = false;
    for (const QStringView part : rule.split(u';')) {
        const QString upper = part.trimmed().toString().toUpper();
        if (upper == u"FREQ=YEARLY")
            yearly = true;
        else if (upper.startsWith(QStringLiteral("INTERVAL=")) && upper != u"INTERVAL=1")
            return false;
    }
    return yearly;
}

bool onLastDayOfFebruary(QStringView rule)
{
    const QString upper = rule.toString().toUpper().remove(u' ');
    return upper.contains(QStringLiteral("BYMONTH=2")) && upper.contains(QStringLiteral("BYMONTHDAY=-1"));
}

// The description as the event dialog keeps typed text: no double quotes, no line breaks, no
// blanks or control characters at the ends.
QString descriptionOf(QStringView summary)
{
    QString text = ics::unescapeText(summary);
    text.remove(u'"');
    text.remove(u'\r');
    text.remove(u'\n');
    static const QRegularExpression blankEnds(QStringLiteral("^[\\x00-\\x20]+|[\\x00-\\x20]+$"));
    return text.remove(blankEnds);
}

// What one VEVENT says of itself, gathered line by line.
struct PendingEvent {
    QString summary;
    QDate start;
    bool startIsDate = false;
    bool yearly = false;
    bool lastDayOfFebruary = false;
    qint64 earliestLead = 0;  // seconds before the start of the earliest alarm before it
    // The alarm being read.
    std::optional<qint64> alarmOffset;
    std::optional<QDate> alarmAt;
    bool alarmRelatedToEnd = false;
};

class CalendarReader final {
public:
    CalendarReader(TEvents& events, const QString& groupId) : m_events(events), m_index(events), m_groupId(groupId) {}

    void line(QStringView text)
    {
        const std::optional<ContentLine> line = contentLine(text);
        if (!line)
            return;
        if (line->name == u"BEGIN") {
            begin(line->value.trimmed().toString().toUpper());
        } else if (line->name == u"END") {
            end(line->value.trimmed().toString().toUpper());
        } else if (m_event && m_depth == m_eventDepth) {
            eventProperty(*line);
        } else if (m_event && m_inAlarm && m_depth == m_eventDepth + 1) {
            alarmProperty(*line);
        }
    }

    int appended() const { return m_appended; }
    int notYearly() const { return m_notYearly; }

private:
    void begin(const QString& component)
    {
        ++m_depth;
        if (component == u"VEVENT" && !m_event) {
            m_event = PendingEvent{};
            m_eventDepth = m_depth;
        } else if (component == u"VALARM" && m_event && m_depth == m_eventDepth + 1) {
            m_inAlarm = true;
            m_event->alarmOffset.reset();
            m_event->alarmAt.reset();
            m_event->alarmRelatedToEnd = false;
        }
    }

    void end(const QString& component)
    {
        if (m_depth == 0)
            return;  // an END without its BEGIN
        if (m_event && m_inAlarm && m_depth == m_eventDepth + 1 && component == u"VALARM") {
            finishAlarm();
            m_inAlarm = false;
        } else if (m_event && m_depth == m_eventDepth) {
            finishEvent();
            m_event.reset();
            m_inAlarm = false;
        }
        --m_depth;
    }

    void eventProperty(const ContentLine& line)
    {
        PendingEvent& e = *m_event;
        if (line.name == u"SUMMARY") {
            e.summary = line.value.toString();
        } else if (line.name == u"DTSTART") {
            e.start = startDay(line);
            e.startIsDate = line.param(u"VALUE").toUpper() == u"DATE" || line.value.trimmed().size() == 8;
        } else if (line.name == u"RRULE" && !e.yearly) {
            e.yearly = repeatsEveryYear(line.value);
            e.lastDayOfFebruary = e.yearly && onLastDayOfFebruary(line.value);
        }
    }

    void alarmProperty(const ContentLine& line)
    {
        if (line.name != u"TRIGGER")
            return;
        PendingEvent& e = *m_event;
        if (line.param(u"VALUE").toUpper() == u"DATE-TIME") {
            const QDate at = startDay(line);
            if (at.isValid())
                e.alarmAt = at;
            return;
        }
        e.alarmOffset = durationSeconds(line.value);
        e.alarmRelatedToEnd = line.param(u"RELATED").toUpper() == u"END";
    }

    void finishAlarm()
    {
        PendingEvent& e = *m_event;
        qint64 lead = 0;
        if (e.alarmAt && e.start.isValid()) {
            lead = qBound(qint64(0), e.alarmAt->daysTo(e.start), qint64(366)) * kSecondsPerDay;
        } else if (e.alarmOffset) {
            qint64 offset = *e.alarmOffset;
            // An all-day event ends a day after it starts.
            if (e.alarmRelatedToEnd && e.startIsDate)
                offset += kSecondsPerDay;
            lead = -offset;
        }
        e.earliestLead = qMax(e.earliestLead, qMin(lead, kLongestLeadSeconds));
    }

    void finishEvent()
    {
        const PendingEvent& e = *m_event;
        if (!e.start.isValid())
            return;
        if (!e.yearly) {
            ++m_notYearly;
            return;
        }
        const QString description = descriptionOf(e.summary);
        if (description.isEmpty() || m_index.contains(description))
            return;
        auto event = std::make_shared<TReminderEvent>();
        // The last day of February in every year is the 29th the reminders know.
        const bool leapDay = e.lastDayOfFebruary && e.start.month() == 2 && e.start.day() >= 28;
        event->EventDate = leapDay ? QStringLiteral("29.02.") + QString::number(e.start.year()).rightJustified(4, u'0')
                                   : e.start.toString(QStringLiteral("dd.MM.yyyy"));
        event->EventDateNum = event->DateConv();
        event->EventDescription = description;
        event->EventGroup = m_groupId;
        // A lead of part of a day still reminds on the day before.
        event->EventPeriod = int((e.earliestLead + kSecondsPerDay - 1) / kSecondsPerDay);
        m_index.append(m_events, std::move(event));
        ++m_appended;
    }

    TEvents& m_events;
    DescriptionIndex m_index;
    QString m_groupId;
    // Only counters of the nesting are kept: a file of endlessly nested components costs nothing.
    int m_depth = 0;
    int m_eventDepth = 0;
    bool m_inAlarm = false;
    std::optional<PendingEvent> m_event;
    int m_appended = 0;
    int m_notYearly = 0;
};

}  // namespace

FileOutcome appendIcsEvents(TEvents& events, const QByteArray& fileBytes, const QString& groupId)
{
    // Folded lines are joined before the text is decoded, since some programs fold in the middle
    // of a character: a line that begins with a blank or a tab continues the one before it.
    const bool utf16 = fileBytes.startsWith("\xFF\xFE") || fileBytes.startsWith("\xFE\xFF");
    const QByteArray bytes = utf16 ? importedBytes(fileBytes).bytes : fileBytes;
    QByteArray unfolded;
    unfolded.reserve(bytes.size());
    bool first = true;
    forEachLine(QByteArrayView(bytes), [&](QByteArrayView line) {
        if (!first && !line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) {
            unfolded += line.sliced(1);
            return;
        }
        if (!first)
            unfolded += '\n';
        unfolded += line;
        first = false;
    });
    const ImportedBytes imported = importedBytes(unfolded);
    CalendarReader reader(events, groupId);
    forEachLine(QByteArrayView(imported.bytes),
                [&](QByteArrayView line) { reader.line(decodeImported(line, imported.encoding)); });
    return {true, reader.appended(), {}, reader.notYearly()};
}

FileOutcome importIcsFile(TEvents& events, const QString& path, const QString& groupId)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return {false, 0, unreadableFileReason(path)};
    return appendIcsEvents(events, *bytes, groupId);
}

}  // namespace datelark
