/*
 * Keeps the service's accounts, outbox, reminders and invoices in one SQLite file behind one
 * mutex. open creates the schema, adds the token column to older files, builds the indexes and
 * prepares every statement once. Each public method then locks, finds or makes the account for a
 * hid, and runs its statements, mostly inside one BEGIN IMMEDIATE transaction that commits or
 * rolls back as a whole. Balances are counted in SMS: charge succeeds only when the balance covers
 * the amount, credit refunds queued reminders, and creditUpTo pays an invoice only while the
 * balance stays within the cap.
 */
#include "web_service/service_database.h"

#include <sqlite3.h>

#include <random>

#include "invoice_token.h"
#include "sqlite_statement.h"

namespace datelark::web {
namespace {

// Runs on every open and leaves existing tables as they are. An older invoices table therefore
// keeps its old columns, so token is added by migrateLocked and indexed only afterwards, in
// kIndexes. Invoices left without a token all hold NULL, which SQLite's unique index allows more
// than once.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  hid TEXT NOT NULL UNIQUE,
  balance INTEGER NOT NULL,
  price REAL NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  confirmation_code TEXT NOT NULL,
  sms_sent INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS outbox(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  recipient TEXT NOT NULL,
  sign TEXT NOT NULL,
  text TEXT NOT NULL,
  sms_count INTEGER NOT NULL,
  reminder_id INTEGER REFERENCES reminders(id),
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reminders(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  recipient TEXT NOT NULL,
  text TEXT NOT NULL,
  sms_count INTEGER NOT NULL,
  send_at INTEGER NOT NULL,
  state INTEGER NOT NULL,
  state_at INTEGER NOT NULL,
  scheduled_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS reminders_due ON reminders(state, send_at);
CREATE INDEX IF NOT EXISTS reminders_account ON reminders(account_id, state);
CREATE TABLE IF NOT EXISTS invoices(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  sms_count INTEGER NOT NULL,
  amount REAL NOT NULL,
  requested_amount REAL NOT NULL,
  email TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  paid_at INTEGER,
  token TEXT);
)sql";

// After the columns that older files lack have been added.
constexpr const char* kIndexes = R"sql(
CREATE UNIQUE INDEX IF NOT EXISTS invoices_token ON invoices(token);
CREATE INDEX IF NOT EXISTS outbox_account ON outbox(account_id, created_at);
CREATE INDEX IF NOT EXISTS outbox_recipient ON outbox(recipient, created_at);
)sql";

// The SQL below writes reminder states as literals: 0 on insert, 1 when sent and 2 when cancelled.
// The refund checks compare against kQueued, so these enum values must equal those literals for
// the two to agree.
constexpr auto kQueued = static_cast<std::int64_t>(ReminderState::Queued);
constexpr auto kSent = static_cast<std::int64_t>(ReminderState::Sent);
constexpr auto kCancelled = static_cast<std::int64_t>(ReminderState::Cancelled);

// Resets a kept statement when a query using it ends, however it ends.
class Using final {
public:
    explicit Using(SqliteStatement& statement) : statement_(statement) {}
    // Resetting on scope exit lets the next use rebind and step from the first row. This holds
    // even when a query returned after its first row or failed partway.
    ~Using() { statement_.reset(); }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;
    SqliteStatement* operator->() { return &statement_; }

private:
    SqliteStatement& statement_;
};

} // namespace

// Every query is prepared once against the open connection and reused for as long as it stays
// open. A statement holds its bindings and position between calls, so only one caller may use it
// at a time.
struct ServiceDatabase::Statements {
    // The subquery counts the account's reminders in state 0, so readAccountLocked gets
    // remindersQueued from the same single step.
    explicit Statements(sqlite3* db)
        : accountByHid(db, "SELECT a.id, a.hid, a.balance, a.price, a.email, a.phone, a.confirmation_code, "
                           "a.created_at, a.sms_sent, (SELECT COUNT(*) FROM reminders r "
                           "WHERE r.account_id = a.id AND r.state = 0) FROM accounts a WHERE a.hid = ?1")
        , accountIdByHid(db, "SELECT id FROM accounts WHERE hid = ?1")
        , phoneOfAccount(db, "SELECT phone FROM accounts WHERE id = ?1")
        , codesOfAccount(db, "SELECT COUNT(*) FROM outbox WHERE account_id = ?1 AND created_at > ?2 "
                             "AND sign = ?3 AND reminder_id IS NULL")
        , codesToRecipient(db, "SELECT COUNT(*) FROM outbox WHERE recipient = ?1 AND created_at > ?2 "
                               "AND sign = ?3 AND reminder_id IS NULL")
        , insertAccount(db, "INSERT INTO accounts(hid, balance, price, confirmation_code, created_at) "
                            "VALUES(?1, ?2, ?3, ?4, ?5)")
        , updatePhone(db, "UPDATE accounts SET phone = ?2 WHERE id = ?1")
        , updateEmail(db, "UPDATE accounts SET email = ?2 WHERE id = ?1")
        , charge(db, "UPDATE accounts SET balance = balance - ?2 WHERE id = ?1 AND balance >= ?2")
        , credit(db, "UPDATE accounts SET balance = balance + ?2 WHERE id = ?1")
        , creditUpTo(db, "UPDATE accounts SET balance = balance + ?2 WHERE id = ?1 AND balance + ?2 <= ?3")
        , countSent(db, "UPDATE accounts SET sms_sent = sms_sent + ?2 WHERE id = ?1")
        , insertOutbox(db, "INSERT INTO outbox(account_id, recipient, sign, text, sms_count, reminder_id, "
                           "created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        , insertReminder(db, "INSERT INTO reminders(account_id, recipient, text, sms_count, send_at, state, "
                             "state_at, scheduled_at) VALUES(?1, ?2, ?3, ?4, ?5, 0, ?6, ?6)")
        , reminderOfAccount(db, "SELECT state, sms_count FROM reminders WHERE id = ?1 AND account_id = ?2 "
                                "AND state <> 2")
        , cancelReminder(db, "UPDATE reminders SET state = 2, state_at = ?2 WHERE id = ?1")
        , dueReminders(db, "SELECT id, account_id, recipient, text, sms_count FROM reminders "
                           "WHERE state = 0 AND send_at <= ?1 ORDER BY send_at, id")
        , markSent(db, "UPDATE reminders SET state = 1, state_at = ?2 WHERE id = ?1")
        , statuses(db, "SELECT id, state, text, send_at, state_at FROM reminders "
                       "WHERE account_id = ?1 AND state <> 2 ORDER BY id")
        , insertInvoice(db, "INSERT INTO invoices(account_id, sms_count, amount, requested_amount, email, "
                            "created_at, token) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        , invoiceByToken(db, "SELECT i.id, a.hid, i.sms_count, i.amount, i.requested_amount, i.email, "
                             "i.paid_at, i.account_id, i.token FROM invoices i JOIN accounts a ON a.id = i.account_id "
                             "WHERE i.token = ?1")
        , markPaid(db, "UPDATE invoices SET paid_at = ?2 WHERE id = ?1 AND paid_at IS NULL")
        , totals(db, "SELECT (SELECT COUNT(*) FROM accounts), (SELECT COUNT(*) FROM outbox), "
                     "(SELECT COUNT(*) FROM reminders), (SELECT COUNT(*) FROM invoices)")
    {
    }

    // One failed prepare makes open fail, so the methods below use any statement without checking
    // it first.
    bool valid() const
    {
        for (const SqliteStatement* s :
             {&accountByHid, &accountIdByHid, &phoneOfAccount, &codesOfAccount, &codesToRecipient, &insertAccount,
              &updatePhone, &updateEmail, &charge, &credit, &creditUpTo, &countSent, &insertOutbox,
              &insertReminder, &reminderOfAccount, &cancelReminder, &dueReminders, &markSent, &statuses,
              &insertInvoice, &invoiceByToken, &markPaid, &totals}) {
            if (!s->valid())
                return false;
        }
        return true;
    }

    SqliteStatement accountByHid;
    SqliteStatement accountIdByHid;
    SqliteStatement phoneOfAccount;
    SqliteStatement codesOfAccount;
    SqliteStatement codesToRecipient;
    SqliteStatement insertAccount;
    SqliteStatement updatePhone;
    SqliteStatement updateEmail;
    SqliteStatement charge;
    SqliteStatement credit;
    SqliteStatement creditUpTo;
    SqliteStatement countSent;
    SqliteStatement insertOutbox;
    SqliteStatement insertReminder;
    SqliteStatement reminderOfAccount;
    SqliteStatement cancelReminder;
    SqliteStatement dueReminders;
    SqliteStatement markSent;
    SqliteStatement statuses;
    SqliteStatement insertInvoice;
    SqliteStatement invoiceByToken;
    SqliteStatement markPaid;
    SqliteStatement totals;
    // Seeded once from random_device when open builds the statements. Only confirmation codes draw
    // from it.
    std::mt19937 random{std::random_device{}()};
};

ServiceDatabase::ServiceDatabase(AccountDefaults defaults, AccountLimits limits) : defaults_(defaults), limits_(limits)
{
}

// The statements go first, because sqlite3_close leaves the connection open while any prepared
// statement is unfinalised. With db_ null after a failed open, the close does nothing.
ServiceDatabase::~ServiceDatabase()
{
    statements_.reset();
    sqlite3_close(db_);
}

bool ServiceDatabase::open(const std::string& path, std::string* error)
{
    std::lock_guard lock(mutex_);
    // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection. Each public method
    // below locks mutex_ before it touches db_ or the statements.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        *error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // When another connection holds the lock, statements retry for up to five seconds before
    // failing with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    std::string sqlError;
    // WAL keeps readers and the writer apart and makes each commit one append; losing the last
    // moments of a test service on power loss is acceptable, hence synchronous NORMAL.
    if (!execSql(db_, "PRAGMA journal_mode=WAL", &sqlError) || !execSql(db_, "PRAGMA synchronous=NORMAL", &sqlError)
        || !execSql(db_, "PRAGMA foreign_keys=ON", &sqlError) || !execSql(db_, kSchema, &sqlError)
        || !migrateLocked(&sqlError) || !execSql(db_, kIndexes, &sqlError)) {
        *error = sqlError;
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Prepared only now, after the schema, migration and indexes, because insertInvoice and
    // invoiceByToken name the token column that migrateLocked may just have added.
    statements_ = std::make_unique<Statements>(db_);
    if (!statements_->valid()) {
        *error = sqlite3_errmsg(db_);
        statements_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

// IMMEDIATE takes the write lock at BEGIN. A second writer therefore waits or fails there, rather
// than partway through its work.
bool ServiceDatabase::beginLocked() { return execSql(db_, "BEGIN IMMEDIATE"); }

bool ServiceDatabase::migrateLocked(std::string* error)
{
    // Files made before invoices had tokens: their invoices keep none and so have no page; they
    // were addressed by a number anybody could count up to.
    bool hasToken = false;
    {
        SqliteStatement columns(db_, "SELECT COUNT(*) FROM pragma_table_info('invoices') WHERE name = 'token'");
        if (!columns.valid() || !columns.step()) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
        hasToken = columns.integer(0) > 0;
    }
    return hasToken || execSql(db_, "ALTER TABLE invoices ADD COLUMN token TEXT", error);
}

// A failed COMMIT also leads to ROLLBACK. committed is true only when COMMIT itself succeeded.
void ServiceDatabase::commitOrRollbackLocked(bool ok, bool* committed)
{
    *committed = ok && execSql(db_, "COMMIT");
    if (!*committed)
        execSql(db_, "ROLLBACK");
}

// Finds the id of the account with this hid, or makes one with the default balance and price and a
// fresh confirmation code. It runs inside the caller's transaction when there is one, so a new
// account lasts only if that transaction commits.
std::optional<std::int64_t> ServiceDatabase::accountIdLocked(std::string_view hid, ServiceSeconds now)
{
    {
        Using find(statements_->accountIdByHid);
        find->bind(1, hid);
        if (find->step())
            return find->integer(0);
        // A failed lookup stops here, rather than being taken for a missing account and answered
        // with an insert.
        if (find->failed())
            return std::nullopt;
    }
    // Four digits that never start with 0, so that nobody reading it as a number loses one.
    std::uniform_int_distribution<int> digits(1000, 9999);
    // The code is stored as text when the account is made. No statement in this file changes it
    // afterwards.
    const std::string code = std::to_string(digits(statements_->random));
    auto& insert = statements_->insertAccount;
    insert.bind(1, hid).bind(2, defaults_.initialBalance).bind(3, defaults_.price).bind(4, code).bind(5, now);
    if (!insert.run())
        return std::nullopt;
    // last_insert_rowid belongs to the connection. It is the new account's id only because mutex_
    // keeps other inserts off db_ between run and this call.
    return sqlite3_last_insert_rowid(db_);
}

std::optional<Account> ServiceDatabase::readAccountLocked(std::string_view hid)
{
    Using read(statements_->accountByHid);
    read->bind(1, hid);
    if (!read->step())
        return std::nullopt;
    Account account;
    account.id = read->integer(0);
    account.hid = read->text(1);
    account.balance = read->integer(2);
    account.price = read->real(3);
    account.email = read->text(4);
    account.phone = read->text(5);
    account.confirmationCode = read->text(6);
    account.createdAt = read->integer(7);
    account.smsSent = read->integer(8);
    account.remindersQueued = read->integer(9);
    return account;
}

// Reads first, so a known hid costs one query. An unknown hid is made and then read back, so the
// caller sees the stored defaults with remindersQueued 0. Without a transaction, creation and read
// are separate autocommits.
std::optional<Account> ServiceDatabase::account(std::string_view hid, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return std::nullopt;
    if (auto existing = readAccountLocked(hid))
        return existing;
    if (!accountIdLocked(hid, now))
        return std::nullopt;
    return readAccountLocked(hid);
}

// Answers true when there is no database or the lookup fails, so only a clean "no such row" gives
// false. This never creates an account.
bool ServiceDatabase::hasAccount(std::string_view hid)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return true;
    Using find(statements_->accountIdByHid);
    find->bind(1, hid);
    return find->step() || find->failed();
}

// Runs without a transaction, so an account made here stays even if the phone update then fails.
bool ServiceDatabase::updatePhone(std::string_view hid, std::string_view phone, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return false;
    const auto id = accountIdLocked(hid, now);
    if (!id)
        return false;
    statements_->updatePhone.bind(1, *id).bind(2, phone);
    return statements_->updatePhone.run();
}

// The caller must hold mutex_ and have an open transaction. The charge, the outbox row and the
// sent counter belong together, and a StorageError from here tells the caller to roll all of them
// back.
ChargeOutcome ServiceDatabase::chargeAndSendLocked(std::int64_t accountId, std::string_view recipient,
                                                   std::string_view sign, std::string_view text,
                                                   std::int64_t smsCount, ServiceSeconds now)
{
    auto& s = *statements_;
    if (!s.charge.bind(1, accountId).bind(2, smsCount).run())
        return ChargeOutcome::StorageError;
    // charge's WHERE clause leaves the row untouched when the balance is short, so zero changed
    // rows means not enough balance. With balance 3 and smsCount 5, nothing has been written by
    // this method yet.
    if (sqlite3_changes(db_) == 0)
        return ChargeOutcome::NotEnoughBalance;
    // bindNull(6) marks the row as a direct SMS rather than a reminder's. The confirmation-code
    // counts look only at such rows.
    const bool ok = s.insertOutbox.bind(1, accountId).bind(2, recipient).bind(3, sign).bind(4, text)
                        .bind(5, smsCount).bindNull(6).bind(7, now).run()
        && s.countSent.bind(1, accountId).bind(2, smsCount).run();
    return ok ? ChargeOutcome::Done : ChargeOutcome::StorageError;
}

ChargeOutcome ServiceDatabase::sendSms(std::string_view hid, std::string_view recipient, std::string_view sign,
                                       std::string_view text, std::int64_t smsCount, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_ || !beginLocked())
        return ChargeOutcome::StorageError;
    const auto id = accountIdLocked(hid, now);
    const ChargeOutcome outcome =
        id ? chargeAndSendLocked(*id, recipient, sign, text, smsCount, now) : ChargeOutcome::StorageError;
    // The account made on first contact stays even when the SMS is refused.
    bool committed = false;
    // Only StorageError rolls back. NotEnoughBalance commits a transaction whose only write, if
    // any, is the new account.
    commitOrRollbackLocked(outcome != ChargeOutcome::StorageError, &committed);
    // A failed COMMIT turns even Done into StorageError, so no SMS is reported that was not
    // stored.
    return committed ? outcome : ChargeOutcome::StorageError;
}

ChargeOutcome ServiceDatabase::sendConfirmationCode(std::string_view hid, std::string_view recipient,
                                                    std::string_view text, std::int64_t smsCount, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_ || !beginLocked())
        return ChargeOutcome::StorageError;
    auto& s = *statements_;
    const auto id = accountIdLocked(hid, now);
    ChargeOutcome outcome = id ? ChargeOutcome::Done : ChargeOutcome::StorageError;
    // Codes count only when created strictly after hourAgo. With now 7200, a code stamped 3600 no
    // longer counts and one stamped 3601 does.
    const ServiceSeconds hourAgo = now - 3600;
    // key is an account id for one statement and a recipient string for the other. The generic
    // lambda lets bind pick the matching overload.
    const auto countOf = [&](SqliteStatement& statement, auto key) -> std::optional<std::int64_t> {
        Using count(statement);
        count->bind(1, key).bind(2, hourAgo).bind(3, kServiceSign);
        if (!count->step())
            return std::nullopt;
        return count->integer(0);
    };
    if (outcome == ChargeOutcome::Done) {
        const auto ofAccount = countOf(s.codesOfAccount, *id);
        const auto toRecipient = countOf(s.codesToRecipient, recipient);
        // The limit applies to the account and to the recipient separately. A recipient that has
        // reached codesPerHour is refused even from a fresh account, and an account at the limit
        // is refused for any recipient. TooManyCodes still commits, keeping a new account.
        if (!ofAccount || !toRecipient)
            outcome = ChargeOutcome::StorageError;
        else if (*ofAccount >= limits_.codesPerHour || *toRecipient >= limits_.codesPerHour)
            outcome = ChargeOutcome::TooManyCodes;
        else
            outcome = chargeAndSendLocked(*id, recipient, kServiceSign, text, smsCount, now);
    }
    bool committed = false;
    commitOrRollbackLocked(outcome != ChargeOutcome::StorageError, &committed);
    return committed ? outcome : ChargeOutcome::StorageError;
}

// Works in one transaction. It checks the recipient against the confirmed phone, cancels and
// refunds the reminders that the records replace, charges the sum of all records and then inserts
// them. Any failure rolls back every step, so a refund never stands without its charge.
ScheduleOutcome ServiceDatabase::scheduleReminders(std::string_view hid, std::string_view recipient,
                                                   const std::vector<ReminderRecord>& records, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    ScheduleOutcome result;
    if (!db_ || !beginLocked())
        return result;
    auto& s = *statements_;
    bool ok = true;
    std::int64_t refund = 0;
    std::int64_t cost = 0;
    const auto id = accountIdLocked(hid, now);
    ok = id.has_value();
    if (ok) {
        // Reminders go to the phone the account confirmed, never to a number the request names.
        Using phone(s.phoneOfAccount);
        phone->bind(1, *id);
        ok = phone->step();
        // The stored phone lacks the leading 7 that the recipient carries: phone 9001234567
        // matches recipient 79001234567. An empty phone means none is confirmed, and every
        // recipient is refused.
        if (ok && (phone->text(0).empty() || recipient != "7" + phone->text(0))) {
            ok = false;
            result.outcome = ChargeOutcome::NotTheConfirmedPhone;
        }
    }
    // Replace first, so that a reschedule of a queued reminder costs only the difference.
    for (std::size_t i = 0; ok && i < records.size(); ++i) {
        if (!records[i].sid)
            continue;
        // reminderOfAccount skips cancelled rows and other accounts' ids. An sid that is unknown,
        // foreign or already cancelled therefore has nothing to replace.
        Using find(s.reminderOfAccount);
        find->bind(1, *records[i].sid).bind(2, *id);
        if (!find->step()) {
            // A missing row is not an error; only a failed step is.
            ok = !find->failed();
            continue;
        }
        // Only a still-queued reminder is refunded. A sent one gets nothing back, though it is
        // still marked cancelled on the next line.
        if (find->integer(0) == kQueued)
            refund += find->integer(1);
        ok = s.cancelReminder.bind(1, *records[i].sid).bind(2, now).run();
    }
    // Every record is charged in full, replacements included. The refund is what makes a
    // reschedule cheaper.
    for (const auto& record : records)
        cost += record.smsCount;
    if (ok && refund > 0)
        ok = s.credit.bind(1, *id).bind(2, refund).run();
    // Refund before charge. With balance 2, a replaced queued reminder of 3 SMS and a new record
    // of 4, the balance goes to 5 and then to 1, where charging 4 against 2 alone would have
    // failed.
    if (ok && cost > 0) {
        ok = s.charge.bind(1, *id).bind(2, cost).run();
        // Zero changes means that even after the refund the balance is short. The rollback also
        // undoes the refund and the cancellations.
        if (ok && sqlite3_changes(db_) == 0) {
            ok = false;
            result.outcome = ChargeOutcome::NotEnoughBalance;
        }
    }
    for (std::size_t i = 0; ok && i < records.size(); ++i) {
        const auto& r = records[i];
        ok = s.insertReminder.bind(1, *id).bind(2, recipient).bind(3, r.text).bind(4, r.smsCount)
                 .bind(5, r.sendAt).bind(6, now).run();
        // Ids are pushed in record order, so sids[i] is the new id of records[i].
        if (ok)
            result.sids.push_back(sqlite3_last_insert_rowid(db_));
    }
    bool committed = false;
    commitOrRollbackLocked(ok, &committed);
    // The new ids are dropped because their rows were rolled back. An outcome set earlier,
    // NotTheConfirmedPhone or NotEnoughBalance, is kept; only Done becomes StorageError.
    if (!committed) {
        result.sids.clear();
        if (result.outcome == ChargeOutcome::Done)
            result.outcome = ChargeOutcome::StorageError;
        return result;
    }
    result.outcome = ChargeOutcome::Done;
    return result;
}

// Applies the same replace logic as scheduleReminders without inserting anything: unknown sids are
// skipped and queued ones are refunded. It returns whether the transaction committed, so an empty
// sids list gives true.
bool ServiceDatabase::cancelReminders(std::string_view hid, const std::vector<std::int64_t>& sids,
                                      ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_ || !beginLocked())
        return false;
    auto& s = *statements_;
    const auto id = accountIdLocked(hid, now);
    bool ok = id.has_value();
    std::int64_t refund = 0;
    for (std::size_t i = 0; ok && i < sids.size(); ++i) {
        Using find(s.reminderOfAccount);
        find->bind(1, sids[i]).bind(2, *id);
        if (!find->step()) {
            ok = !find->failed();
            continue;
        }
        if (find->integer(0) == kQueued)
            refund += find->integer(1);
        ok = s.cancelReminder.bind(1, sids[i]).bind(2, now).run();
    }
    if (ok && refund > 0)
        ok = s.credit.bind(1, *id).bind(2, refund).run();
    bool committed = false;
    commitOrRollbackLocked(ok, &committed);
    return committed;
}

// Returns how many due reminders went to the outbox: 0 when none are due, and -1 on any storage
// failure. Balances are not touched here, because reminders are charged when scheduled.
int ServiceDatabase::sendDueReminders(ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return -1;
    struct Due {
        std::int64_t id, accountId, smsCount;
        std::string recipient, text;
    };
    std::vector<Due> due;
    {
        Using find(statements_->dueReminders);
        find->bind(1, now);
        // send_at <= now, so a reminder due exactly now goes out. Rows come by send time, then by
        // id.
        while (find->step())
            due.push_back({find->integer(0), find->integer(1), find->integer(4), find->text(2), find->text(3)});
        if (find->failed())
            return -1;
    }
    if (due.empty())
        return 0;
    // The select has been reset by the end of the block above, before the transaction writes to
    // the same table.
    if (!beginLocked())
        return -1;
    auto& s = *statements_;
    bool ok = true;
    for (std::size_t i = 0; ok && i < due.size(); ++i) {
        const Due& d = due[i];
        // The outbox row carries the reminder id, which keeps it out of the confirmation-code
        // counts. If any reminder fails, all are rolled back and stay queued, so the next call
        // tries the whole batch again.
        ok = s.markSent.bind(1, d.id).bind(2, now).run()
            && s.insertOutbox.bind(1, d.accountId).bind(2, d.recipient).bind(3, kServiceSign)
                   .bind(4, d.text).bind(5, d.smsCount).bind(6, d.id).bind(7, now).run()
            && s.countSent.bind(1, d.accountId).bind(2, d.smsCount).run();
    }
    bool committed = false;
    commitOrRollbackLocked(ok, &committed);
    return committed ? static_cast<int>(due.size()) : -1;
}

// Lists the account's queued and sent reminders in id order and leaves cancelled ones out. An
// unknown hid gets an account made, then an empty list.
std::optional<std::vector<ReminderStatus>> ServiceDatabase::reminderStatuses(std::string_view hid, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return std::nullopt;
    const auto id = accountIdLocked(hid, now);
    if (!id)
        return std::nullopt;
    std::vector<ReminderStatus> result;
    Using read(statements_->statuses);
    read->bind(1, *id);
    while (read->step()) {
        ReminderStatus status;
        status.sid = read->integer(0);
        status.state = static_cast<ReminderState>(read->integer(1));
        status.text = read->text(2);
        status.sendAt = read->integer(3);
        status.stateAt = read->integer(4);
        result.push_back(std::move(status));
    }
    if (read->failed())
        return std::nullopt;
    return result;
}

NewInvoice ServiceDatabase::createInvoice(std::string_view hid, std::int64_t smsCount, double requestedAmount,
                                          std::string_view email, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    NewInvoice result;
    // The token is drawn before BEGIN, so a getrandom failure returns StorageError without opening
    // a transaction.
    const auto token = newInvoiceToken();
    if (!db_ || !token || !beginLocked())
        return result;
    auto& s = *statements_;
    const auto id = accountIdLocked(hid, now);
    const auto account = id ? readAccountLocked(hid) : std::nullopt;
    bool ok = account.has_value();
    // With cap 1000 and balance 900, 100 SMS pass (900 > 900 is false) and 101 are refused (900 >
    // 899).
    if (ok && account->balance > limits_.maxBalanceSms - smsCount) {
        // Refused now rather than after the user has paid.
        ok = false;
        result.outcome = InvoiceOutcome::OverBalanceCap;
    }
    if (ok) {
        // The price is the service's, whatever amount the client worked out from the last price
        // it saw (0 when it never saw one).
        const double amount = static_cast<double>(smsCount) * account->price;
        ok = s.insertInvoice.bind(1, *id).bind(2, smsCount).bind(3, amount).bind(4, requestedAmount)
                 .bind(5, email).bind(6, now).bind(7, *token).run();
        // A non-empty email also becomes the account's address. An empty one leaves the stored
        // address as it was.
        if (ok && !email.empty())
            ok = s.updateEmail.bind(1, *id).bind(2, email).run();
    }
    bool committed = false;
    // A refused invoice still keeps the account made on first contact.
    commitOrRollbackLocked(ok || result.outcome == InvoiceOutcome::OverBalanceCap, &committed);
    // Only a committed creation returns a token. OverBalanceCap commits with nothing written
    // except possibly a new account.
    if (!committed)
        result.outcome = InvoiceOutcome::StorageError;
    else if (ok) {
        result.outcome = InvoiceOutcome::Created;
        result.token = *token;
    }
    return result;
}

std::optional<Invoice> ServiceDatabase::invoice(std::string_view token)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return std::nullopt;
    Using read(statements_->invoiceByToken);
    read->bind(1, token);
    if (!read->step())
        return std::nullopt;
    Invoice invoice;
    invoice.number = read->integer(0);
    invoice.hid = read->text(1);
    invoice.smsCount = read->integer(2);
    invoice.amount = read->real(3);
    invoice.requestedAmount = read->real(4);
    invoice.email = read->text(5);
    // A NULL paid_at means unpaid and leaves paidAt empty.
    if (!read->isNull(6))
        invoice.paidAt = read->integer(6);
    invoice.token = read->text(8);
    return invoice;
}

// markPaid and creditUpTo run in one transaction. markPaid sets paid_at only where it is still
// NULL, so of two payments of one token only the first changes a row; the second reads as
// AlreadyPaid.
PaymentOutcome ServiceDatabase::payInvoice(std::string_view token, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    if (!db_ || !beginLocked())
        return PaymentOutcome::StorageError;
    auto& s = *statements_;
    PaymentOutcome outcome = PaymentOutcome::StorageError;
    bool ok = false;
    std::int64_t number = 0;
    std::int64_t accountId = 0;
    std::int64_t smsCount = 0;
    bool found = false;
    {
        Using read(s.invoiceByToken);
        read->bind(1, token);
        if (read->step()) {
            found = true;
            number = read->integer(0);
            smsCount = read->integer(2);
            accountId = read->integer(7);
        }
    }
    if (!found) {
        outcome = PaymentOutcome::UnknownInvoice;
    } else if (s.markPaid.bind(1, number).bind(2, now).run()) {
        if (sqlite3_changes(db_) == 0) {
            outcome = PaymentOutcome::AlreadyPaid;
        } else if (s.creditUpTo.bind(1, accountId).bind(2, smsCount).bind(3, limits_.maxBalanceSms).run()) {
            // Over the cap the invoice stays unpaid: the user can pay it once SMS have been spent.
            ok = sqlite3_changes(db_) == 1;
            // With cap 1000 and balance 960, an invoice of 50 SMS fails the check 960 + 50 <=
            // 1000. ok stays false, and the rollback undoes markPaid, so the invoice can be paid
            // later.
            outcome = ok ? PaymentOutcome::Credited : PaymentOutcome::OverBalanceCap;
        }
    }
    bool committed = false;
    commitOrRollbackLocked(ok, &committed);
    // Refusals return their outcome even though the transaction rolled back, since none of them
    // must keep a write. Only a credit that failed to commit turns into StorageError.
    if (outcome == PaymentOutcome::Credited && !committed)
        return PaymentOutcome::StorageError;
    return outcome;
}

// Reads all four counts in one row of subqueries. With no database or a failed step, the default
// StorageTotals comes back as it was.
StorageTotals ServiceDatabase::totals()
{
    std::lock_guard lock(mutex_);
    StorageTotals totals;
    if (!db_)
        return totals;
    Using read(statements_->totals);
    if (read->step()) {
        totals.accounts = read->integer(0);
        totals.outbox = read->integer(1);
        totals.reminders = read->integer(2);
        totals.invoices = read->integer(3);
    }
    return totals;
}

} // namespace datelark::web
