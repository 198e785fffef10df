#pragma once

#include "service/service_request.h"

#include <vector>

class TEvents;

namespace datelark {

// One scheduled reminder as the service reports it.
struct StatusRecord {
    QString code;  // "0" queued, "1" sent; the service may add others
    QString text;  // the SMS text, "Reminder: " + event description
    QString date;  // the service's date of that state
    QString sid;
};

struct StatusAnswer {
    // 1 read (also when nothing came back: there are no statuses then); -2 when a record could
    // not be read, the records before it are kept.
    int code = 1;
    std::vector<StatusRecord> records;
};

ServiceRequest messageStatusesRequest(const QString& hid);
StatusAnswer parseMessageStatusesAnswer(const QString& answer);

// The status word a record gives its event: "В очереди", "Отправлено", or for a code the suite
// does not know, the SMS text itself (which shows as an unrecognised status).
QString statusWordOf(const StatusRecord& record);

// User-interface thread: clears Status and StatusDate of every event of the covered list, then
// gives each record's status, date and SID to the first event of that list whose description is
// the record's text without "Reminder: ". Records naming no event are skipped; later records win.
void applyMessageStatuses(const std::vector<StatusRecord>& records, TEvents& covered);

}  // namespace datelark

datelark::StatusAnswer QueryMessageStatuses();
