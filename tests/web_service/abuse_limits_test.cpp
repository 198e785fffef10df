// What the service checks itself instead of trusting the client: the SMS count of every text, the
// recipient of reminders, how many confirmation codes go out and how many accounts one address
// makes. Real HTTP on loopback, as the suite calls it.
#include <gtest/gtest.h>

#include <functional>

#include "running_service.h"
#include "script_paths.h"

using namespace datelark;
using namespace datelark::test;

namespace {

// Account identity the fixture works as; the helpers below use it unless told otherwise.
const std::string kHid = "46600-43981";
// The phone confirmed for kHid, without its leading 7; schedule() sends to "7" plus this number by
// default.
const std::string kPhone = "9021234567";
// Prefix of a code text: sendCode() appends the account's own code to it, and the service sign
// lets no other text through.
const std::string kCodeText = "Reminder: код подтверждения номера телефона - ";

// Copies the suite's default config and sets the starting balance of new accounts; limits replaces
// the account limits, and {} keeps their defaults, which the tests below expect to be five codes
// an hour and 60 new accounts a minute.
web::WebServiceConfig configWith(std::int64_t initialBalance, web::AccountLimits limits = {})
{
    auto config = RunningService::defaultConfig();
    config.accountDefaults.initialBalance = initialBalance;
    config.accountLimits = limits;
    return config;
}

// A client identity of its own for the i-th of up to 10,000 accounts.
std::string hidOf(int i)
{
    // Both halves take i modulo 10000, so i = 3 gives "10003-20003", and i = 10003 gives that same
    // identity again.
    return std::to_string(10000 + i % 10000) + "-" + std::to_string(20000 + i % 10000);
}

class AbuseLimits : public ::testing::Test {
protected:
    // Each test gets its own freshly started service. Accounts start with 10000 by default, enough
    // for every charge made below; derived fixtures pass their own config.
    explicit AbuseLimits(web::WebServiceConfig config = configWith(10000)) : running_(std::move(config)) {}

    void SetUp() override { ASSERT_TRUE(running_.started()); }

    ServiceClient client() const { return running_.client(); }
    // Dereferences the stored account, so the account must already exist.
    std::int64_t balance(const std::string& hid = kHid) { return running_.database().account(hid, 0)->balance; }

    // An ad-hoc SMS under a personal sign, paid by the user; count goes in smscnt as the declared
    // number of SMS.
    Reply adHoc(const std::string& count, const std::string& text, const std::string& to = "79031112233")
    {
        return client().post(kSendSmsPath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"status", "0"},
                                            {"sign", "79001112233"}, {"smscnt", count}, {"to", to}, {"txt", text}});
    }

    // records is one or more "time~text~count~|" entries and total is the batch's smscnt; the
    // default recipient is kHid's confirmed phone.
    Reply schedule(const std::string& records, const std::string& total, const std::string& to = "7" + kPhone)
    {
        return client().post(kAddPath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"sign", "MINDALERT"},
                                        {"smscnt", total}, {"to", to}, {"txt", records}});
    }

    std::string code(const std::string& hid = kHid)
    {
        return running_.database().account(hid, running_.service().clock().now())->confirmationCode;
    }

    // Sends a code under the service sign with exactly the account's current code, read from the
    // database just before.
    Reply sendCode(const std::string& hid, const std::string& phone)
    {
        return client().post(kSendSmsPath, {{"hid", hid}, {"login", ""}, {"passwd", ""}, {"status", "0"},
                                            {"sign", "MINDALERT"}, {"smscnt", "1"}, {"to", "7" + phone},
                                            {"txt", kCodeText + code(hid)}});
    }

    // One day after the service clock, so a scheduled record never lies in the past.
    std::string sendTime() { return web::formatServiceTime(running_.service().clock().now() + 86400); }

    RunningService running_;
};

// accepted means a 200 and a charge of exactly the declared count; otherwise a refusal that stores
// and charges nothing.
struct CountCase {
    const char* name;
    std::string text;
    std::string declared;
    bool accepted;
};

std::vector<CountCase> countCases()
{
    // Seventy Cyrillic letters, the most one SMS holds when the text is not all Latin.
    const std::string ru70 = [] {
        std::string s;
        for (int i = 0; i < 70; ++i)
            s += "ж";
        return s;
    }();
    // Traced by the cases: 160 Latin or 70 Cyrillic characters fit one SMS; longer Latin text is
    // cut into parts of 153, so 300,000 letters need ceil(300000 / 153) = 1961; blanks around a
    // text are not counted; a single Cyrillic letter makes 159 characters need more than two;
    // declaring more than needed is charged as declared.
    return {
        {"Latin 160 in one", std::string(160, 'x'), "1", true},
        {"Latin 161 in one", std::string(161, 'x'), "1", false},
        {"Latin 161 in two", std::string(161, 'x'), "2", true},
        {"Russian 70 in one", ru70, "1", true},
        {"Russian 71 in one", ru70 + "ж", "1", false},
        {"Russian 71 in two", ru70 + "ж", "2", true},
        {"one Russian letter makes 159 Latin ones three", std::string(158, 'x') + "я", "2", false},
        {"outer blanks do not count", "  " + std::string(160, 'x') + "  ", "1", true},
        {"300,000 characters for one", std::string(300000, 'x'), "1", false},
        {"300,000 characters for what they take", std::string(300000, 'x'), "1961", true},
        {"more than it takes is taken as declared", "x", "3", true},
    };
}

// Both ways a text is charged: an ad-hoc SMS and a scheduled reminder's record.
TEST_F(AbuseLimits, ATextDeclaringFewerSmsThanItTakesIsRefused)
{
    // Reminders go only to a confirmed phone, so without this every reminder case would fail on
    // its recipient rather than on its count.
    ASSERT_TRUE(confirmPhone(client(), kHid, kPhone));
    // The reminder way sends one record whose own count and the batch total are both the declared
    // number.
    const struct {
        const char* name;
        std::function<Reply(const CountCase&)> send;
    } ways[] = {
        {"ad-hoc SMS", [this](const CountCase& c) { return adHoc(c.declared, c.text); }},
        {"reminder", [this](const CountCase& c) {
             return schedule(sendTime() + "~" + c.text + "~" + c.declared + "~|", c.declared);
         }},
    };
    for (const auto& way : ways) {
        for (const CountCase& c : countCases()) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            // Balance and totals are taken per case, so each check sees only that case; the
            // accepted cases over both ways cost 2 × 1973 = 3946 of the 10,000.
            const std::int64_t before = balance();
            const auto stored = running_.database().totals();
            const Reply reply = way.send(c);
            if (c.accepted) {
                EXPECT_EQ(reply.status, 200) << reply.text();
                EXPECT_EQ(balance(), before - std::stoll(c.declared));
                continue;
            }
            // A refusal names smscnt, charges nothing and stores neither an outbox entry nor a
            // reminder.
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(reply.text(), "ERR:smscnt");
            EXPECT_EQ(balance(), before);
            EXPECT_EQ(running_.database().totals().outbox, stored.outbox);
            EXPECT_EQ(running_.database().totals().reminders, stored.reminders);
        }
    }
}

TEST_F(AbuseLimits, ReminderBatchWhoseTotalFallsShortOfItsTextsIsRefused)
{
    ASSERT_TRUE(confirmPhone(client(), kHid, kPhone));
    const std::string when = sendTime();
    // The first record is 210 characters and declares 2, parts of 153; the second declares 1, so
    // the batch needs 3.
    const std::string records = when + "~Reminder: " + std::string(200, 'a') + "~2~|" + when + "~Reminder: b~1~|";
    // Refused although each record's own count is right, and no record of the batch is stored.
    const Reply shortTotal = schedule(records, "2");
    EXPECT_EQ(shortTotal.status, 400);
    EXPECT_EQ(shortTotal.text(), "ERR:smscnt");
    EXPECT_EQ(running_.database().totals().reminders, 0);

    const Reply whole = schedule(records, "3");
    EXPECT_EQ(whole.status, 200) << whole.text();
    EXPECT_EQ(balance(), 10000 - 3);
}

TEST_F(AbuseLimits, RemindersGoOnlyToTheConfirmedPhone)
{
    const std::string records = sendTime() + "~Reminder: a~1~|";
    // With no phone confirmed, even the default recipient is refused with 403.
    const Reply unconfirmed = schedule(records, "1");
    EXPECT_EQ(unconfirmed.status, 403) << "no confirmed phone yet";
    EXPECT_EQ(unconfirmed.text().rfind("ERR:", 0), 0u);

    ASSERT_TRUE(confirmPhone(client(), kHid, kPhone));
    // Near misses of the confirmed number: another number, the number without its 7, with 8 in
    // front, and with an extra digit.
    for (const std::string& to : {std::string("79031112233"), kPhone, "8" + kPhone, "7" + kPhone + "0"}) {
        SCOPED_TRACE(to);
        const Reply stranger = schedule(records, "1", to);
        EXPECT_EQ(stranger.status, 403);
        EXPECT_EQ(stranger.text(), "ERR:to is not the confirmed phone");
    }
    EXPECT_EQ(running_.database().totals().reminders, 0);
    EXPECT_EQ(balance(), 10000);

    EXPECT_EQ(schedule(records, "1").status, 200);
    EXPECT_EQ(running_.database().totals().reminders, 1);
}

TEST_F(AbuseLimits, UnderTheServiceSignGoesOnlyTheAccountsOwnCode)
{
    // An advert, a wrong code, and the right code followed by more text.
    for (const std::string& text : {std::string("Buy cheap stuff at example.com"), kCodeText + "0000",
                                   kCodeText + code() + " and more"}) {
        SCOPED_TRACE(text);
        const Reply reply = client().post(kSendSmsPath, {{"hid", kHid}, {"sign", "MINDALERT"}, {"smscnt", "1"},
                                                         {"to", "79031112233"}, {"txt", text}});
        EXPECT_EQ(reply.status, 400);
        // No '=' anywhere, so no client can take the answer for an "OK=" success.
        EXPECT_EQ(reply.text().find('='), std::string::npos);
    }
    EXPECT_EQ(running_.database().totals().outbox, 0);
    // No phone is confirmed in this test, yet the exact code goes out to an unconfirmed number.
    EXPECT_EQ(sendCode(kHid, "9031112233").text(), "OK=1");
}

TEST_F(AbuseLimits, ConfirmationCodesAreLimitedPerAccountAndPerPhone)
{
    // One account trying number after number: five an hour.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sendCode(kHid, "903111223" + std::to_string(i)).text(), "OK=1") << i;
    // The number is new to this account, so the refusal comes from the account's hourly count
    // alone.
    const Reply sixth = sendCode(kHid, "9031112239");
    EXPECT_EQ(sixth.status, 429);
    EXPECT_EQ(sixth.text().find('='), std::string::npos);
    // Each code that went out cost one SMS.
    EXPECT_EQ(balance(), 10000 - 5) << "a refused code costs nothing";

    // Many accounts sending codes to one stranger's phone: five an hour, whoever asks.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sendCode(hidOf(i), "9047778899").text(), "OK=1") << i;
    // hidOf(5) has sent nothing yet; it is refused because this phone has had five codes this
    // hour.
    EXPECT_EQ(sendCode(hidOf(5), "9047778899").status, 429);
    EXPECT_EQ(sendCode(hidOf(6), "9047778800").text(), "OK=1") << "another phone is not held up";
    // Five codes from kHid, five to the shared phone and one to the other phone.
    EXPECT_EQ(running_.database().totals().outbox, 11);

    // An hour on, both may go again.
    running_.service().clock().advance(3601);
    EXPECT_EQ(sendCode(kHid, "9031112239").text(), "OK=1");
    EXPECT_EQ(sendCode(hidOf(5), "9047778899").text(), "OK=1");

    // Ad-hoc SMS, which the user pays for, are not codes and are not held up by them.
    EXPECT_EQ(client()
                  .post(kSendSmsPath, {{"hid", hidOf(5)}, {"sign", "79001112233"}, {"smscnt", "1"},
                                       {"to", "79047778899"}, {"txt", "Hello"}})
                  .text(),
              "OK=1");
}

class FewCodes : public AbuseLimits {
protected:
    // Ten of balance covers the one code that goes out.
    FewCodes() : AbuseLimits(configWith(10, {.codesPerHour = 1})) {}
};

TEST_F(FewCodes, TheLimitIsConfigurable)
{
    EXPECT_EQ(sendCode(kHid, kPhone).text(), "OK=1");
    EXPECT_EQ(sendCode(kHid, kPhone).status, 429);
}

class FewNewAccounts : public AbuseLimits {
protected:
    // Starting balance 0: only account creation is tested here.
    FewNewAccounts() : AbuseLimits(configWith(0, {.newAccountsPerMinute = 3})) {}

    // Asks for the account; the totals below show that an unknown hid is made into an account.
    Reply query(const std::string& hid) { return client().post(kAccountPath, {{"hid", hid}, {"login", ""}, {"ver", "3"}}); }
};

TEST_F(FewNewAccounts, AnAddressMakesOnlySoManyAccountsAMinute)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(query(hidOf(i)).status, 200) << i;
    // A fourth new identity is refused on each of these scripts with the same busy answer.
    for (const std::string& path : {kAccountPath, kSendSmsPath, kAddPath, kStatusPath, kPhonePath}) {
        SCOPED_TRACE(path);
        const Reply refused = client().post(path, {{"hid", hidOf(9)}, {"login", kPhone}});
        EXPECT_EQ(refused.status, 429);
        EXPECT_EQ(refused.body, "ERR:busy");
    }
    EXPECT_EQ(running_.database().totals().accounts, 3);

    // Accounts already made are served as before, and so is the version query, which makes none.
    EXPECT_EQ(query(hidOf(0)).status, 200);
    EXPECT_EQ(client().post(kVersionPath, {{"ver", "3"}}).status, 200);

    // 61 seconds is past the minute the limit counts over.
    running_.service().clock().advance(61);
    EXPECT_EQ(query(hidOf(9)).status, 200);
    EXPECT_EQ(running_.database().totals().accounts, 4);
}

TEST_F(AbuseLimits, SixtyNewAccountsAMinuteByDefault)
{
    int made = 0;
    Reply last;
    // Stops at the first reply that is not 200 and keeps it in last; the cap of 100 bounds the
    // loop should no limit apply.
    for (int i = 0; i < 100 && (last = client().post(kAccountPath, {{"hid", hidOf(i)}})).status == 200; ++i)
        ++made;
    // The fixture's own account may not exist yet: none was asked for.
    EXPECT_EQ(made, 60);
    EXPECT_EQ(last.status, 429);
    EXPECT_EQ(last.body, "ERR:busy");
}

} // namespace
