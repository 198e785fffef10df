#include "service/message_statuses.h"

#include "model/events.h"
#include "model/status_words.h"
#include "service/answer_split.h"
#include "service/client_identity.h"
#include "service/service_address.h"
#include "service/service_paths.h"
#include "service/sms_scheduling.h"

#include <QHash>

namespace datelark {

namespace {

// The answer split ends a field at any blank, yet texts and dates carry spaces. Spaces are hidden
// behind "+" escapes for the split and brought back per field. Unlike a plain " " <-> "++" swap,
// the escape is reversible, so a description such as "C++ course" survives.
QString hideSpaces(const QString& text)
{
    QString hidden;
    hidden.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        if (c == u'+')
            hidden += QStringLiteral("+p");
        else if (c == u' ')
            hidden += QStringLiteral("+s");
        else
            hidden += c;
    }
    return hidden;
}

QString restoreSpaces(const QString& field)
{
    if (!field.contains(u'+'))
        return field;
    QString restored;
    restored.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == u'+' && i + 1 < field.size() && (field[i + 1] == u'p' || field[i + 1] == u's')) {
            restored += field[i + 1] == u'p' ? u'+' : u' ';
            ++i;
        } else {
            restored += c;
        }
    }
    return restored;
}

}  // namespace

ServiceRequest messageStatusesRequest(const QString& hid)
{
    return {requestLines({{QStringLiteral("hid"), hid}}), serviceUrl(HostForm::Www, kMessageStatusesPath)};
}

StatusAnswer parseMessageStatusesAnswer(const QString& answer)
{
    StatusAnswer result;
    const QString text = TrimAnswer(answer);
    if (text.isEmpty())
        return result;
    const QStringList records = SplitAnswer(hideSpaces(text), u'|');
    result.records.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& record = records[i];
        // Only the field that a separator at the very end adds may be empty; an empty record
        // between two separators cannot be read.
        if (record.isEmpty() && i + 1 == records.size() && text.endsWith(u'|'))
            continue;
        if (record.isEmpty()) {
            result.code = -2;
            return result;
        }
        const QStringList fields = SplitAnswer(record, u'~');
        if (fields.size() < 4) {
            result.code = -2;
            return result;
        }
        result.records.push_back({restoreSpaces(fields[0]), restoreSpaces(fields[1]), restoreSpaces(fields[2]),
                                  restoreSpaces(fields[3])});
    }
    return result;
}

QString statusWordOf(const StatusRecord& record)
{
    if (record.code == QStringLiteral("0"))
        return kStatusQueued;
    if (record.code == QStringLiteral("1"))
        return kStatusSent;
    return record.text;
}

void applyMessageStatuses(const std::vector<StatusRecord>& records, TEvents& covered)
{
    for (const TReminderEventPtr& event : covered.EventsList) {
        event->Status.clear();
        event->StatusDate.clear();
    }
    if (records.empty())
        return;
    // The first event of each description, as IndexOfByDescription finds it, without a scan of the
    // whole list per record. A record carries the description as it was sent, so events are known
    // by that form.
    QHash<QString, TReminderEvent*> firstByDescription;
    firstByDescription.reserve(qsizetype(covered.EventsList.size()));
    for (const TReminderEventPtr& event : covered.EventsList) {
        const QString sent = sendableDescription(event->EventDescription);
        if (!firstByDescription.contains(sent))
            firstByDescription.insert(sent, event.get());
    }
    for (const StatusRecord& record : records) {
        TReminderEvent* const found = firstByDescription.value(QString(record.text).remove(kReminderPrefix));
        if (!found)
            continue;
        TReminderEvent& event = *found;
        event.Status = statusWordOf(record);
        event.StatusDate = record.date;
        event.SID = record.sid;
    }
}

}  // namespace datelark

datelark::StatusAnswer QueryMessageStatuses()
{
    using namespace datelark;
    return parseMessageStatusesAnswer(sendRequest(messageStatusesRequest(GetHid())));
}
