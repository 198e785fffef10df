#include "import_export/ics_file.h"
#include "import_export/ics_text.h"
#include "model/day_number.h"
#include "platform/clock.h"
#include "platform/text_file.h"

#include <QCryptographicHash>
#include <QHash>

namespace datelark {
namespace {

// A warning period this long already covers every day of the year before the event; longer ones
// would only overflow the durations of calendar programs.
constexpr int kLongestAlarmLead = 366;

QByteArray dateValue(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The period the reminder window uses: the event's own, or else its group's (found by the
// group's name, as the selection of actual events finds it).
int warningPeriod(const TReminderEvent& event)
{
    return event.EventPeriod != 0 ? event.EventPeriod : Groups.GetGroupPeriod(Groups.GetGroupName(event.EventGroup));
}

struct Placement {
    QDate start;
    bool lastDayOfFebruary = false;
};

// First day of the yearly repetition: the event's own date when it has a year (one in the future
// is taken back to this year, since the reminders never wait for it), else this year's.
std::optional<Placement> placementOf(const TReminderEvent& event, const QDate& today)
{
    if (!nextOccurrence(event.EventDate, today).isValid())
        return std::nullopt;
    const QDate inLeapYear = dayAndMonthIn(QStringView(event.EventDate).first(5), 2000);
    int year = today.year();
    if (event.EventDate.size() > 5) {
        const QDate full = readDayFirstDate(event.EventDate);
        if (full.isValid())
            year = qMin(full.year(), year);
    }
    if (inLeapYear.month() == 2 && inLeapYear.day() == 29)
        return Placement{QDate(year, 3, 1).addDays(-1), true};
    return Placement{QDate(year, inLeapYear.month(), inLeapYear.day()), false};
}

// The same for the same event in every export; a repeated event gets a counter, since two
// components of a calendar may not share one.
QByteArray uidOf(const TReminderEvent& event, QHash<QByteArray, int>& seen)
{
    const QString identity = event.EventDate + u'|' + event.EventGroup + u'|' + event.EventDescription;
    const QByteArray hash = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(32);
    const int repeat = seen[hash]++;
    QByteArray uid = hash;
    if (repeat > 0)
        uid += '-' + QByteArray::number(repeat + 1);
    return uid + "@datelark";
}

QString contactText(const TReminderEvent& event)
{
    QStringList lines;
    if (!event.Email.trimmed().isEmpty())
        lines.append(QStringLiteral("E-mail: ") + event.Email.trimmed());
    if (!event.Phone.trimmed().isEmpty())
        lines.append(QStringLiteral("Телефон: ") + event.Phone.trimmed());
    return lines.join(u'\n');
}

void appendEvent(QByteArray& out, const TReminderEvent& event, const Placement& placement, const QByteArray& uid,
                 const QByteArray& stamp)
{
    const auto line = [&out](QByteArrayView text) { ics::appendFolded(out, text); };
    const auto textLine = [&line](const char* name, const QString& value) {
        line(QByteArray(name) + ':' + ics::escapeText(value).toUtf8());
    };
    line("BEGIN:VEVENT");
    line("UID:" + uid);
    line("DTSTAMP:" + stamp);
    line("DTSTART;VALUE=DATE:" + dateValue(placement.start));
    line("DTEND;VALUE=DATE:" + dateValue(placement.start.addDays(1)));
    line(placement.lastDayOfFebruary ? "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1" : "RRULE:FREQ=YEARLY");
    textLine("SUMMARY", event.EventDescription);
    const QString group = event.GetGroupName();
    if (!group.isEmpty())
        textLine("CATEGORIES", group);
    const QString contact = contactText(event);
    if (!contact.isEmpty())
        textLine("DESCRIPTION", contact);
    line("TRANSP:TRANSPARENT");
    const int period = warningPeriod(event);
    if (period >= 0) {
        line("BEGIN:VALARM");
        line("ACTION:DISPLAY");
        textLine("DESCRIPTION", event.EventDescription);
        const int lead = qMin(period, kLongestAlarmLead);
        line(lead == 0 ? QByteArray("TRIGGER:PT0S") : "TRIGGER:-P" + QByteArray::number(lead) + 'D');
        line("END:VALARM");
    }
    line("END:VEVENT");
}

}  // namespace

IcsCalendar icsCalendar(const TEvents& events, const QDate& today, const QDateTime& stampUtc)
{
    IcsCalendar calendar;
    QByteArray& out = calendar.bytes;
    out.reserve(qsizetype(events.EventsList.size()) * 400 + 200);
    const auto line = [&out](QByteArrayView text) { ics::appendFolded(out, text); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Lumaris//Datelark//RU");
    line("CALSCALE:GREGORIAN");
    line("METHOD:PUBLISH");
    line("X-WR-CALNAME:Datelark");
    const QByteArray stamp = stampUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    QHash<QByteArray, int> seen;
    for (const auto& event : events.EventsList) {
        const std::optional<Placement> placement = placementOf(*event, today);
        if (!placement) {
            ++calendar.skipped;
            continue;
        }
        appendEvent(out, *event, *placement, uidOf(*event, seen), stamp);
        ++calendar.written;
    }
    line("END:VCALENDAR");
    return calendar;
}

FileOutcome saveIcsFile(const TEvents& events, const QString& path)
{
    const IcsCalendar calendar = icsCalendar(events, Clock::today(), Clock::currentUtc());
    QString reason;
    if (!writeBytesAtomically(path, calendar.bytes, &reason))
        return {false, 0, reason, calendar.skipped};
    return {true, calendar.written, {}, calendar.skipped};
}

QString icsExportFileName(const QString& chosen)
{
    return chosen.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".ics");
}

}  // namespace datelark
