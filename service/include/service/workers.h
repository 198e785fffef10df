#pragma once

#include "service/account_query.h"
#include "service/background_request.h"
#include "service/message_statuses.h"
#include "service/send_sms.h"
#include "service/version_query.h"

namespace datelark {

// The work of each background request of the programs, for BackgroundRequest::start. Every one
// sends and parses on its worker and hands its parsed answer over; the form applies it when its
// poll sees the final code. One BackgroundRequest per kind of request serves where the Control
// Center once shared one request status between its account, status, version and bulk requests.

// Account worker (Control Center) and the Send SMS dialog's balance worker: the answer's code.
BackgroundRequest<AccountAnswer>::Work accountWork(const QString& clientVersion, AccountHandling handling);
BackgroundRequest<AccountAnswer>::Work accountCs1Work(const QString& clientVersion);

// Status worker (Control Center): 1, or -2 on an unreadable record. The form applies the records
// to Events (applyMessageStatuses clears every status first, also when nothing came back).
BackgroundRequest<StatusAnswer>::Work statusWork();

// Version worker: 1 for any answer; no answer leaves the code in flight (0) for the poll to give up.
BackgroundRequest<VersionAnswer>::Work versionWork(const QString& clientVersion, const QString& confirmedPhone);

// Code SMS worker and ad-hoc SMS worker: 1 sent, -2 failed. The ad-hoc SMS status is in flight at
// -1: BackgroundRequest<int>(-1, -2).
BackgroundRequest<int>::Work sendSmsWork(const SmsMessage& message);

// Invoice worker: 1 with the invoice number as result, or -1, as the code, waiting at 0:
// BackgroundRequest<QString>(0, -1).
BackgroundRequest<QString>::Work invoiceWork(double amount, int smsCount, const QString& email);

// Phone worker: fire and forget, no code.
void startUpdatePhone(const QString& confirmedPhone);

}  // namespace datelark
