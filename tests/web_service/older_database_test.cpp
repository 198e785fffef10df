// A database file written before invoices had tokens: the service opens it, keeps its accounts and
// balances, and its old invoices, addressed only by a running number, get no page.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include "running_service.h"
#include "script_paths.h"

using namespace datelark;
using namespace datelark::test;

namespace {

// The tables as the service made them before, with one account and one unpaid invoice.
constexpr const char* kOlderFile = R"sql(
CREATE TABLE accounts(id INTEGER PRIMARY KEY AUTOINCREMENT, hid TEXT NOT NULL UNIQUE, balance INTEGER NOT NULL,
  price REAL NOT NULL, email TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '',
  confirmation_code TEXT NOT NULL, sms_sent INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),
  recipient TEXT NOT NULL, sign TEXT NOT NULL, text TEXT NOT NULL, sms_count INTEGER NOT NULL,
  reminder_id INTEGER REFERENCES reminders(id), created_at INTEGER NOT NULL);
CREATE TABLE reminders(id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),
  recipient TEXT NOT NULL, text TEXT NOT NULL, sms_count INTEGER NOT NULL, send_at INTEGER NOT NULL,
  state INTEGER NOT NULL, state_at INTEGER NOT NULL, scheduled_at INTEGER NOT NULL);
CREATE TABLE invoices(id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),
  sms_count INTEGER NOT NULL, amount REAL NOT NULL, requested_amount REAL NOT NULL, email TEXT NOT NULL,
  created_at INTEGER NOT NULL, paid_at INTEGER);
INSERT INTO accounts(hid, balance, price, confirmation_code, created_at) VALUES('46600-43981', 7, 1.5, '4321', 0);
INSERT INTO invoices(account_id, sms_count, amount, requested_amount, email, created_at)
  VALUES(1, 50, 75, 75, 'anna@example.ru', 0);
)sql";

// The service is started twice on the same file: the first start meets the tables exactly as
// kOlderFile wrote them, and the second meets whatever the first start left behind, so both runs
// must pass the same checks.
TEST(WebServiceOlderDatabase, OpensKeepsAccountsAndGivesOldInvoicesNoPage)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("older.db")).toStdString();
    sqlite3* db = nullptr;
    // The file is built and closed before any service exists, so the service is the only one
    // holding it when it opens.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs every statement of kOlderFile in turn; on failure the message is printed
    // with the assertion.
    ASSERT_EQ(sqlite3_exec(db, kOlderFile, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    // Only the database path differs from the default, so the service opens the file built above.
    auto config = RunningService::defaultConfig();
    config.databasePath = path;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start on the older file" : "second start");
        web::WebService service(config);
        // Port 0 lets the system pick a free port, which service.port() then reports.
        ASSERT_EQ(service.start(0).error, web::StartError::None);
        ServiceClient client(service.port());
        // The balance of 7 is the one the INSERT wrote, read back through the service's own
        // database.
        EXPECT_EQ(service.database().account("46600-43981", 0)->balance, 7);
        // The old invoice got id 1 from AUTOINCREMENT, but num is looked up as a token, so neither
        // the page nor its pay form finds it.
        EXPECT_EQ(client.get(kPaymentPage + "?num=1").status, 404);
        EXPECT_EQ(client.postUrlEncoded(kPaymentPage + "?num=1", {{"num", "1"}, {"pay", "1"}}).status, 404);

        // A new invoice's token does get a page, so the opened file still takes new invoices.
        const Reply ordered = client.post(kInvoicePath, {{"hid", "46600-43981"}, {"summ", "75"}, {"smscnt", "50"}});
        ASSERT_EQ(ordered.status, 200);
        EXPECT_EQ(client.get(kPaymentPage + "?num=" + ordered.body).status, 200);
        // The service is stopped before the next run builds another one on the same file.
        service.stop();
    }
}

} // namespace
