#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web_service/account_limits.h"
#include "web_service/reminder_records.h"
#include "web_service/service_time.h"

struct sqlite3;

// The service's storage: accounts by client identity, the SMS outbox, scheduled reminders and
// invoices, in one SQLite file. Every method takes one lock, so the HTTP worker threads and the
// sender loop see each operation whole; multi-row changes run in one transaction.
namespace datelark::web {

struct AccountDefaults {
    std::int64_t initialBalance = 0;
    double price = 1.5;
};

struct Account {
    std::int64_t id = 0;
    std::string hid;
    std::int64_t balance = 0;
    double price = 0;
    std::string email;
    std::string phone;
    std::string confirmationCode;
    ServiceSeconds createdAt = 0;
    std::int64_t smsSent = 0;
    std::int64_t remindersQueued = 0;
};

enum class ReminderState : int { Queued = 0, Sent = 1, Cancelled = 2 };

struct ReminderStatus {
    std::int64_t sid = 0;
    ReminderState state = ReminderState::Queued;
    std::string text;
    ServiceSeconds sendAt = 0;
    ServiceSeconds stateAt = 0;
};

struct Invoice {
    std::int64_t number = 0;
    std::string token;          // what the payment page is addressed by
    std::string hid;
    std::int64_t smsCount = 0;
    double amount = 0;          // what the service charges: count times the account's price
    double requestedAmount = 0; // what the client computed and sent
    std::string email;
    std::optional<ServiceSeconds> paidAt;
};

// The service's own sender name: reminders and confirmation codes go out under it. An SMS sent
// at once under it is a confirmation code.
inline constexpr std::string_view kServiceSign = "MINDALERT";

enum class ChargeOutcome {
    Done,
    NotEnoughBalance,
    StorageError,
    NotTheConfirmedPhone, // a reminder to any other number than the account's confirmed phone
    TooManyCodes,         // the account or the phone had its confirmation codes for this hour
};

struct ScheduleOutcome {
    ChargeOutcome outcome = ChargeOutcome::StorageError;
    std::vector<std::int64_t> sids; // in record order
};

enum class PaymentOutcome { Credited, AlreadyPaid, UnknownInvoice, OverBalanceCap, StorageError };

enum class InvoiceOutcome { Created, OverBalanceCap, StorageError };

struct NewInvoice {
    InvoiceOutcome outcome = InvoiceOutcome::StorageError;
    std::string token; // decimal digits, at least 128 random bits; empty unless created
};

// Row counts, for checking that a refused request left nothing behind.
struct StorageTotals {
    std::int64_t accounts = 0;
    std::int64_t outbox = 0;
    std::int64_t reminders = 0;
    std::int64_t invoices = 0;
};

class ServiceDatabase final {
public:
    explicit ServiceDatabase(AccountDefaults defaults, AccountLimits limits = {});
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    // Opens or creates the file and its tables. On failure error says why.
    bool open(const std::string& path, std::string* error);

    // The account of hid, made on first contact with a fresh confirmation code.
    std::optional<Account> account(std::string_view hid, ServiceSeconds now);

    // Whether hid has an account already (a storage failure counts as yes: nothing new is made).
    bool hasAccount(std::string_view hid);

    bool updatePhone(std::string_view hid, std::string_view phone, ServiceSeconds now);

    // An SMS sent at once: charged from the balance and put into the outbox.
    ChargeOutcome sendSms(std::string_view hid, std::string_view recipient, std::string_view sign,
                          std::string_view text, std::int64_t smsCount, ServiceSeconds now);

    // A confirmation code sent under the service's own sign, as sendSms, unless the account or
    // the recipient already had the limit of codes in the last hour.
    ChargeOutcome sendConfirmationCode(std::string_view hid, std::string_view recipient, std::string_view text,
                                       std::int64_t smsCount, ServiceSeconds now);

    // Reminders are charged when scheduled and refunded when cancelled before they are sent, so
    // the balance the clients see already accounts for everything in the queue. A record naming a
    // reminder of this account replaces it (refunding it when still queued). All or nothing. The
    // recipient must be "7" and the account's confirmed phone.
    ScheduleOutcome scheduleReminders(std::string_view hid, std::string_view recipient,
                                      const std::vector<ReminderRecord>& records, ServiceSeconds now);

    // Cancels the account's reminders among sids; others' and unknown SIDs are ignored.
    bool cancelReminders(std::string_view hid, const std::vector<std::int64_t>& sids, ServiceSeconds now);

    // Marks every queued reminder whose time has come as sent (and records it in the outbox).
    // Returns how many, or -1 on a storage error.
    int sendDueReminders(ServiceSeconds now);

    // The account's queued and sent reminders, oldest SID first.
    std::optional<std::vector<ReminderStatus>> reminderStatuses(std::string_view hid, ServiceSeconds now);

    // A new invoice with an unguessable token, unless its SMS would take the balance above the
    // cap. A non-empty e-mail also becomes the account's e-mail.
    NewInvoice createInvoice(std::string_view hid, std::int64_t smsCount, double requestedAmount,
                             std::string_view email, ServiceSeconds now);
    std::optional<Invoice> invoice(std::string_view token);

    // Credits the invoice's SMS to its account, once, and never above the balance cap.
    PaymentOutcome payInvoice(std::string_view token, ServiceSeconds now);

    StorageTotals totals();

private:
    struct Statements;

    std::optional<std::int64_t> accountIdLocked(std::string_view hid, ServiceSeconds now);
    std::optional<Account> readAccountLocked(std::string_view hid);
    bool beginLocked();
    bool migrateLocked(std::string* error);
    ChargeOutcome chargeAndSendLocked(std::int64_t accountId, std::string_view recipient, std::string_view sign,
                                      std::string_view text, std::int64_t smsCount, ServiceSeconds now);
    void commitOrRollbackLocked(bool ok, bool* committed);

    AccountDefaults defaults_;
    AccountLimits limits_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
};

} // namespace datelark::web
