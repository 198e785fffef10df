// The service's scripts over real HTTP on loopback, as the suite calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "answer_fields.h"
#include "running_service.h"
#include "script_paths.h"
#include "web_service/field_rules.h"

using namespace datelark;
using namespace datelark::test;

namespace {

// The hid every fixture helper sends, so they all act on one account.
const std::string kHid = "46600-43981";
// The client version sent as ver in account and version queries.
const std::string kVersion = "3.2016.1201.3";

// Builds on defaultConfig with the starting balance of new accounts, the SMS price and the latest
// version the service offers. A latest of "0" makes the version query answer "CS2:0".
web::WebServiceConfig configWith(std::int64_t initialBalance, double price = 1.5, std::string latest = "0")
{
    auto config = RunningService::defaultConfig();
    config.accountDefaults.initialBalance = initialBalance;
    config.accountDefaults.price = price;
    config.latestVersion = std::move(latest);
    return config;
}

// Holds one running service per test, with helpers that post each script with the fields the
// clients send. Its accounts start at balance 0, so tests that need money either pay an invoice or
// start a funded RunningService of their own.
class WebServiceScripts : public ::testing::Test {
protected:
    // Derived fixtures pass their own config here; the default gives new accounts balance 0 and
    // price 1.5.
    explicit WebServiceScripts(web::WebServiceConfig config = configWith(0)) : running_(std::move(config)) {}

    // A service that failed to start ends the test here, before any request is made.
    void SetUp() override { ASSERT_TRUE(running_.started()); }

    // The status is checked with EXPECT, so the split fields still come back for the test to look
    // at.
    std::vector<std::string> queryAccount(const std::string& hid = kHid)
    {
        const Reply reply = client().post(kAccountPath, {{"hid", hid}, {"login", ""}, {"ver", kVersion}});
        EXPECT_EQ(reply.status, 200);
        return splitAnswer(reply.text(), ':');
    }

    // Field 4 of the account answer is the balance; at() throws on a short answer, and gtest
    // reports that as a failure.
    std::int64_t balance() { return std::stoll(queryAccount().at(4)); }

    // Each record has the form time~text~SMS count~sid| and total is the smscnt of the whole
    // batch. The phone gets the leading 7 in front of its ten digits.
    Reply schedule(const std::string& records, const std::string& total = "1", const std::string& phone = "9021234567")
    {
        return client().post(kAddPath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"sign", "MINDALERT"},
                                         {"smscnt", total}, {"to", "7" + phone}, {"txt", records}});
    }

    // Each record names the reminder to cancel by its sid in the fourth field.
    Reply cancel(const std::string& records)
    {
        return client().post(kDeletePath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"sign", "MINDALERT"},
                                            {"smscnt", "1"}, {"to", "79021234567"}, {"txt", records}});
    }

    // The answer has one record per reminder, state~text~time~sid, with records joined by '|'.
    Reply statuses() { return client().post(kStatusPath, {{"hid", kHid}}); }

    // Here the sign is a phone number, unlike the MINDALERT that schedule and cancel send.
    Reply sendSms(const std::string& count, const std::string& text, const std::string& to = "79021234567")
    {
        return client().post(kSendSmsPath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"status", "0"},
                                             {"sign", "79001112233"}, {"smscnt", count}, {"to", to}, {"txt", text}});
    }

    // A 200 answer's body is the new invoice's token.
    Reply invoice(const std::string& count, const std::string& sum, const std::string& email = "")
    {
        return client().post(kInvoicePath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"summ", sum},
                                             {"smscnt", count}, {"email", email}});
    }

    // The invoice's token, which the clients take for its number.
    Reply pay(const std::string& token)
    {
        // The token goes both in the query and in the urlencoded form, together with pay=1.
        return client().postUrlEncoded(kPaymentPage + "?num=" + token, {{"num", token}, {"pay", "1"}});
    }

    // Send time as the clients write it, offset from the service's now.
    std::string sendTimeIn(std::int64_t seconds) { return web::formatServiceTime(running_.service().clock().now() + seconds); }

    // Each call makes a new client on the running service's port.
    ServiceClient client() const { return running_.client(); }

    RunningService running_;
};

TEST_F(WebServiceScripts, AccountQueryCreatesTheAccountOnFirstContactAndKeepsIt)
{
    const auto first = queryAccount();
    // The answer starts with CS2. Field 4 is the balance, 5 the price, 8 the e-mail, 11 the
    // confirmed phone and 12 a four-digit code, and the last two are empty or set as checked
    // below.
    ASSERT_EQ(first.size(), 13u);
    EXPECT_EQ(first[0], "CS2");
    EXPECT_EQ(first[4], "0");
    EXPECT_EQ(first[5], "1.5");
    EXPECT_EQ(first[8], "");
    EXPECT_EQ(first[11], "");
    ASSERT_EQ(first[12].size(), 4u);
    EXPECT_TRUE(std::all_of(first[12].begin(), first[12].end(), ::isdigit));
    for (const auto& field : first) {
        // A double quote would make the clients read a field on to the next quote (see the e-mail
        // test below), so no field may carry one, nor any whitespace.
        EXPECT_EQ(field.find_first_of(" \t\r\n\""), std::string::npos) << field;
    }

    EXPECT_EQ(queryAccount(), first) << "the second query finds the same account, code included";
    // totals().accounts counts stored accounts, so the repeated query made no second one.
    EXPECT_EQ(running_.database().totals().accounts, 1);

    const auto other = queryAccount("10000-10000");
    EXPECT_EQ(other[1], "10000-10000");
    EXPECT_EQ(running_.database().totals().accounts, 2);
}

// The account gets its e-mail only through the invoice, and the older CS1 script shows it in field
// 8 after the balance and the price.
TEST_F(WebServiceScripts, OlderAccountQueryAnswersCs1WithBalancePriceAndEmail)
{
    ASSERT_EQ(invoice("50", "75", "anna@example.ru").status, 200);
    const Reply reply = client().post(kAccountCs1Path, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"ver", kVersion}});
    ASSERT_EQ(reply.status, 200);
    const auto fields = splitAnswer(reply.text(), ':');
    ASSERT_GE(fields.size(), 9u);
    EXPECT_EQ(fields[0], "CS1");
    EXPECT_EQ(fields[4], "0");
    EXPECT_EQ(fields[5], "1.5");
    EXPECT_EQ(fields[8], "anna@example.ru");
}

TEST_F(WebServiceScripts, VersionQueryNeedsNoHid)
{
    // No hid is sent, and the account count of 0 shows the query created nothing.
    const Reply reply = client().post(kVersionPath, {{"ver", kVersion}, {"login", ""}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.text(), "CS2:0");
    EXPECT_EQ(running_.database().totals().accounts, 0);
}

class WebServiceLatestVersion : public WebServiceScripts {
protected:
    // Only the offered latest version differs from the base fixture.
    WebServiceLatestVersion() : WebServiceScripts(configWith(0, 1.5, "3.2017.0101.1")) {}
};

TEST_F(WebServiceLatestVersion, VersionQueryOffersTheConfiguredVersion)
{
    EXPECT_EQ(client().post(kVersionPath, {{"ver", kVersion}, {"login", "9021234567"}}).text(), "CS2:3.2017.0101.1");
    // Field 10 of the account answer carries the offered version too.
    EXPECT_EQ(queryAccount().at(10), "3.2017.0101.1");
}

TEST_F(WebServiceScripts, UrlEncodedFormsAreReadLikeMultipart)
{
    const Reply reply = client().postUrlEncoded(kAccountPath, {{"hid", kHid}, {"login", ""}, {"ver", kVersion}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(splitAnswer(reply.text(), ':').size(), 13u);
}

TEST_F(WebServiceScripts, PriceIsWrittenWithAPointInShortestForm)
{
    // With price 0.75 the answer must read "0.75", just as 1.5 reads "1.5" elsewhere: a point, and
    // no trailing zeros.
    RunningService cheap(configWith(0, 0.75));
    ASSERT_TRUE(cheap.started());
    const Reply reply = cheap.client().post(kAccountPath, {{"hid", kHid}, {"login", ""}, {"ver", kVersion}});
    EXPECT_EQ(splitAnswer(reply.text(), ':').at(5), "0.75");
}

TEST_F(WebServiceScripts, CyrillicTextsTravelInWindows1251BothWays)
{
    // A second service with starting balance 10 pays for the reminder; the phone is confirmed
    // first, as in every test here that schedules.
    RunningService funded(configWith(10));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    const auto when = web::formatServiceTime(funded.service().clock().now() + 86400);
    const Reply added = funded.client().post(
        kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", when + "~Reminder: День Ёлки~1~|"}});
    ASSERT_EQ(added.status, 200) << added.text();

    // The database is read directly to see that the stored text equals the string that was sent.
    const auto statuses = funded.database().reminderStatuses(kHid, 0);
    ASSERT_TRUE(statuses && statuses->size() == 1);
    EXPECT_EQ(statuses->front().text, "Reminder: День Ёлки") << "stored as text, not as bytes";

    const Reply reply = funded.client().post(kStatusPath, {{"hid", kHid}});
    EXPECT_NE(reply.body.find("Reminder: \xC4\xE5\xED\xFC \xA8\xEB\xEA\xE8"), std::string::npos)
        << "answer bytes are Windows-1251";
    EXPECT_EQ(reply.body.find("\xD0"), std::string::npos) << "no UTF-8 lead bytes of Cyrillic";
}

TEST_F(WebServiceScripts, SendSmsChargesTheBalanceAndRefusesWhenItRunsShort)
{
    // Five SMS at price 1.5 cost 7.5, and paying the invoice credits the 5.
    ASSERT_EQ(pay(invoice("5", "7.5").body).status, 200);
    ASSERT_EQ(balance(), 5);

    const Reply sent = sendSms("3", "Поздравляю с днём рождения!");
    EXPECT_EQ(sent.status, 200);
    // A successful send answers with '=' in it, as in OK=1.
    EXPECT_NE(sent.text().find('='), std::string::npos) << sent.text();
    EXPECT_EQ(balance(), 2);

    // Balance 2 is short of 3, so the send is refused with an ERR: answer and nothing is charged.
    const Reply refused = sendSms("3", "Ещё одно");
    EXPECT_EQ(refused.text().find('='), std::string::npos) << refused.text();
    EXPECT_EQ(refused.text().rfind("ERR:", 0), 0u);
    EXPECT_EQ(balance(), 2);
    // Only the first send reached the outbox.
    EXPECT_EQ(running_.database().totals().outbox, 1);
}

TEST_F(WebServiceScripts, ConfirmationSmsCarriesTheAccountsCodeAndIsChargedOne)
{
    // Starting balance 1 makes a charge of exactly one SMS show as a drop to 0.
    RunningService funded(configWith(1));
    ASSERT_TRUE(funded.started());
    ServiceClient c = funded.client();
    const auto account = splitAnswer(c.post(kAccountPath, {{"hid", kHid}, {"login", ""}, {"ver", kVersion}}).text(), ':');
    const Reply reply = c.post(kSendSmsPath, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"status", "0"},
                                              {"sign", "MINDALERT"}, {"smscnt", "1"}, {"to", "79021234567"},
                                              {"txt", "Reminder: код подтверждения номера телефона - " + account.at(12)}});
    EXPECT_EQ(reply.text(), "OK=1");
    EXPECT_EQ(splitAnswer(c.post(kAccountPath, {{"hid", kHid}}).text(), ':').at(4), "0");
}

TEST_F(WebServiceScripts, UpdatePhoneSetsTheConfirmedPhone)
{
    // The phone is sent as login, ten digits without the 7, and field 11 then shows it.
    const Reply reply = client().post(kPhonePath, {{"hid", kHid}, {"login", "9021234567"}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.text().empty());
    EXPECT_EQ(queryAccount().at(11), "9021234567");
}

TEST_F(WebServiceScripts, InvoiceIsPricedByTheServiceAndPaidOnceThroughThePaymentPage)
{
    // The client worked out 0 rubles (it had no price yet); the page asks for the real amount.
    const Reply ordered = invoice("200", "0", "anna@example.ru");
    ASSERT_EQ(ordered.status, 200);
    const std::string token = ordered.body;
    // Clients read the token as a number, so it is all digits with no leading zero.
    ASSERT_EQ(token.find_first_not_of("0123456789"), std::string::npos) << "digits only: " << token;
    ASSERT_FALSE(token.empty());
    EXPECT_NE(token[0], '0') << "a number the clients read as 1 or more";

    const Reply page = client().get(kPaymentPage + "?num=" + token);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("charset=\"utf-8\""), std::string::npos);
    EXPECT_NE(page.body.find("<td id=\"sms-count\">200</td>"), std::string::npos);
    // 200 SMS at price 1.5 make 300, taken from the service's price and not from the 0 that was
    // sent.
    EXPECT_NE(page.body.find("<td id=\"amount\">300 руб.</td>"), std::string::npos);
    EXPECT_NE(page.body.find("method=\"post\""), std::string::npos);
    // The form's action carries the same token, so its POST reaches this invoice.
    EXPECT_NE(page.body.find("?num=" + token + "\""), std::string::npos) << "the form posts back to the token";
    EXPECT_EQ(page.body.find("anna"), std::string::npos) << "whoever has the link sees nothing of the account";
    EXPECT_EQ(balance(), 0) << "showing the page pays nothing";

    const Reply paid = pay(token);
    EXPECT_EQ(paid.status, 200);
    EXPECT_NE(paid.body.find("Оплата принята"), std::string::npos);
    EXPECT_EQ(paid.body.find("anna"), std::string::npos);
    EXPECT_EQ(balance(), 200);

    // Paying a second time still answers 200, but it reports the invoice as already paid.
    const Reply again = pay(token);
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.body.find("уже оплачен"), std::string::npos);
    EXPECT_EQ(balance(), 200) << "a second confirmation credits nothing";
    // A paid invoice's page has no form left to submit.
    EXPECT_EQ(client().get(kPaymentPage + "?num=" + token).body.find("<form"), std::string::npos);
}

// Twenty invoices give twenty tokens, each 30 to 39 digits long and each different from the
// others.
TEST_F(WebServiceScripts, InvoicesAreAddressedByUnguessableTokens)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < 20; ++i) {
        const Reply ordered = invoice("50", "75");
        ASSERT_EQ(ordered.status, 200);
        tokens.push_back(ordered.body);
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(tokens[i]);
        // 128 random bits take 39 decimal digits; fewer than 30 would happen once in 10^9.
        EXPECT_GE(tokens[i].size(), 30u);
        EXPECT_LE(tokens[i].size(), 39u);
        EXPECT_EQ(std::count(tokens.begin(), tokens.end(), tokens[i]), 1);
    }

    // The running numbers the page used to take, and a token one off, find nothing.
    const std::string near = tokens[0].substr(0, tokens[0].size() - 1) + (tokens[0].back() == '9' ? '8' : '9');
    // With 20 invoices made, 1, 2 and 20 are ids those invoices could have had. near changes only
    // the last digit of the first token: ...7 becomes ...9, and ...9 becomes ...8.
    for (const std::string& guess : {std::string("1"), std::string("2"), std::string("20"), near}) {
        SCOPED_TRACE(guess);
        EXPECT_EQ(client().get(kPaymentPage + "?num=" + guess).status, 404);
        EXPECT_EQ(pay(guess).status, 404);
    }
    // None of the guesses paid anything.
    EXPECT_EQ(balance(), 0);
}

TEST_F(WebServiceScripts, InvoiceAndBalanceAreCapped)
{
    // 100001 SMS at price 1.5 make 150001.5; one SMS over the per-invoice cap of 100000 is refused
    // with 400.
    const Reply tooBig = invoice("100001", "150001.5");
    EXPECT_EQ(tooBig.status, 400);
    EXPECT_EQ(tooBig.text(), "ERR:smscnt over 100000");
    const Reply largest = invoice("100000", "150000");
    ASSERT_EQ(largest.status, 200);

    // Ten invoices of the largest size fit the cap exactly; an eleventh cannot be paid, and one
    // ordered after the cap is reached cannot even be made.
    std::vector<std::string> tokens = {largest.body};
    // Ten more largest invoices are made while the balance is still 0, which makes eleven tokens
    // in all.
    for (int i = 0; i < 10; ++i)
        tokens.push_back(invoice("100000", "150000").body);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(pay(tokens[std::size_t(i)]).status, 200) << i;
    // Ten payments of 100000 reach the cap of 1000000 exactly.
    EXPECT_EQ(balance(), 1000000);
    // The eleventh payment would raise the balance to 1100000, so it is refused with 409.
    const Reply over = pay(tokens.back());
    EXPECT_EQ(over.status, 409);
    EXPECT_NE(over.body.find("не может превышать 1000000 СМС"), std::string::npos);
    EXPECT_EQ(balance(), 1000000);
    EXPECT_NE(client().get(kPaymentPage + "?num=" + tokens.back()).body.find("ожидает оплаты"), std::string::npos)
        << "the refused invoice stays payable";
    // With the balance at the cap, even an invoice for 1 SMS cannot be made.
    const Reply refused = invoice("1", "1.5");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.text(), "ERR:balance would go over 1000000");

    // Once SMS are spent the waiting invoice goes through.
    ASSERT_EQ(sendSms("100000", "x").status, 200);
    // Sending 100000 SMS dropped the balance to 900000, so the waiting invoice now fits and brings
    // it back to 1000000.
    EXPECT_EQ(pay(tokens.back()).status, 200);
    EXPECT_EQ(balance(), 1000000);
}

TEST_F(WebServiceScripts, PaymentPageOfAnUnknownInvoiceIsNotFound)
{
    // The queries are an unknown number, zero, a non-number, a negative, no query at all and an
    // SQL-looking value; each must find nothing.
    for (const std::string query : {"?num=999", "?num=0", "?num=abc", "?num=-1", "", "?num=1%27%20OR%201=1"}) {
        SCOPED_TRACE(query);
        const Reply page = client().get(kPaymentPage + query);
        EXPECT_EQ(page.status, 404);
        EXPECT_NE(page.body.find("Счет не найден"), std::string::npos);
        // The pay form posted to the same query is refused with 404 as well.
        EXPECT_EQ(client().postUrlEncoded(kPaymentPage + query, {{"pay", "1"}}).status, 404);
    }
}

TEST_F(WebServiceScripts, StatusQueryOfAnAccountWithoutRemindersIsEmpty)
{
    // An account with no reminders gets an empty body with 200, not an error.
    const Reply reply = statuses();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "");
}

// The whole road of one user: account, phone, top-up, an SMS, two reminders sent in their time,
// one cancelled.
TEST_F(WebServiceScripts, AccountLifecycle)
{
    const auto account = queryAccount();
    ASSERT_EQ(account.at(11), "");

    ASSERT_EQ(client().post(kPhonePath, {{"hid", kHid}, {"login", "9021234567"}}).status, 200);
    EXPECT_EQ(queryAccount().at(11), "9021234567");
    // Setting the phone keeps the confirmation code the account already had.
    EXPECT_EQ(queryAccount().at(12), account.at(12));

    const std::string token = invoice("50", "75").body;
    // Ordering an invoice credits nothing; only paying it does.
    EXPECT_EQ(balance(), 0);
    ASSERT_EQ(pay(token).status, 200);
    EXPECT_EQ(balance(), 50);

    EXPECT_EQ(sendSms("2", "С днём рождения, Анна! Желаю счастья и здоровья, а также успехов во всём").text(), "OK=1");
    // The two-SMS message takes the balance from 50 to 48.
    EXPECT_EQ(balance(), 48);

    const std::string firstTime = sendTimeIn(86400);
    const std::string secondTime = sendTimeIn(3 * 86400);
    // The two records cost 1 and 2 SMS, so the batch's smscnt is 3.
    const Reply added = schedule(firstTime + "~Reminder: День рождения Анны~1~|" + secondTime
                                     + "~Reminder: Годовщина свадьбы~2~|",
                                 "3");
    ASSERT_EQ(added.status, 200) << added.text();
    // The answer gives one sid per record, in record order and joined by '|'.
    const auto sids = splitAnswer(added.text(), '|');
    ASSERT_EQ(sids.size(), 2u);
    EXPECT_LT(std::stoll(sids[0]), std::stoll(sids[1]));
    // 48 − 3 = 45.
    EXPECT_EQ(balance(), 45) << "reminders are paid when scheduled";
    // Field 7 reads 2, matching the two reminders just scheduled.
    EXPECT_EQ(queryAccount().at(7), "2");

    // Both reminders are listed in state 0 with the send times exactly as they were sent.
    EXPECT_EQ(statuses().text(), "0~Reminder: День рождения Анны~" + firstTime + "~" + sids[0]
                                     + "|0~Reminder: Годовщина свадьбы~" + secondTime + "~" + sids[1]);

    // Two days on, the sender loop sends the first one only.
    running_.service().clock().advance(2 * 86400);
    // Two days on, the first reminder (due at one day) is sent and the second (due at three days)
    // is not; sendDueReminders returns the number sent.
    EXPECT_EQ(running_.service().sendDueReminders(), 1);
    const auto records = splitAnswer(statuses().text(), '|');
    ASSERT_EQ(records.size(), 2u);
    const auto sent = splitAnswer(records[0], '~');
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], "1");
    EXPECT_EQ(sent[1], "Reminder: День рождения Анны");
    // The sent record's time field only has to parse as a service time; its value is not checked.
    EXPECT_TRUE(web::parseServiceTime(sent[2]).has_value()) << sent[2];
    EXPECT_EQ(sent[3], sids[0]);
    EXPECT_EQ(records[1].substr(0, 2), "0~");

    // Cancelling the queued one gives its SMS back and takes it off the list.
    const Reply cancelled = cancel(secondTime + "~Reminder: Годовщина свадьбы~2~" + sids[1] + "|");
    // The cancelled reminder's 2 SMS come back: 45 + 2 = 47.
    EXPECT_EQ(cancelled.status, 200);
    EXPECT_FALSE(cancelled.body.empty());
    EXPECT_EQ(balance(), 47);
    // Only the sent reminder is left on the list.
    EXPECT_EQ(statuses().text(), records[0]);

    // Nothing is due any more, whatever time it gets.
    running_.service().clock().advance(30 * 86400);
    // With the queued reminder gone, even thirty days later nothing is sent and nothing is
    // charged.
    EXPECT_EQ(running_.service().sendDueReminders(), 0);
    EXPECT_EQ(balance(), 47);
    EXPECT_EQ(queryAccount().at(6), "3") << "SMS sent: the ad-hoc two and one reminder";
}

TEST_F(WebServiceScripts, StatusQuerySendsWhatFellDueEvenBeforeTheSenderLoopLooks)
{
    // Starting balance 5 pays for a reminder due 60 seconds from the service's now.
    RunningService funded(configWith(5));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    const auto soon = web::formatServiceTime(funded.service().clock().now() + 60);
    ServiceClient c = funded.client();
    ASSERT_EQ(c.post(kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", soon + "~Reminder: x~1~|"}})
                  .status,
              200);
    // Before its time the reminder is still state 0.
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text().substr(0, 2), "0~");
    funded.service().clock().advance(61);
    // 61 seconds on it reads state 1 with no call to sendDueReminders, because the status script
    // sent it first.
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text().substr(0, 2), "1~");
}

TEST_F(WebServiceScripts, BackgroundSenderLoopSendsDueRemindersUnasked)
{
    auto config = configWith(5);
    // A 10 ms sender interval makes the background loop look often enough to be seen within the
    // test.
    config.senderInterval = std::chrono::milliseconds(10);
    RunningService busy(std::move(config));
    ASSERT_TRUE(busy.started());
    ASSERT_TRUE(confirmPhone(busy.client(), kHid));
    const auto inAnHour = web::formatServiceTime(busy.service().clock().now() + 3600);
    ASSERT_EQ(busy.client()
                  .post(kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", inAnHour + "~Reminder: x~1~|"}})
                  .status,
              200);
    // Moving the clock two hours on makes the reminder, due in one hour, due now.
    busy.service().clock().advance(7200);
    // Read the database directly: the status script would send it by itself.
    bool sent = false;
    // The database is polled up to 500 times, 10 ms apart, so the loop gets at least 5 seconds.
    for (int i = 0; i < 500 && !sent; ++i) {
        const auto statuses = busy.database().reminderStatuses(kHid, 0);
        sent = statuses && !statuses->empty() && statuses->front().state == web::ReminderState::Sent;
        if (!sent)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sent);
}

TEST_F(WebServiceScripts, SchedulingRefusesTheWholeBatchWhenTheBalanceIsShort)
{
    RunningService funded(configWith(2));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    const auto when = web::formatServiceTime(funded.service().clock().now() + 86400);
    // Two one-day reminders of 1 and 2 SMS need 3 against a balance of 2.
    const Reply reply = funded.client().post(
        kAddPath, {{"hid", kHid}, {"smscnt", "3"}, {"to", "79021234567"},
                   {"txt", when + "~Reminder: a~1~|" + when + "~Reminder: b~2~|"}});
    EXPECT_EQ(reply.text().rfind("ERR:", 0), 0u) << reply.text();
    // The whole batch is refused: no reminder is stored, not even the first that would have
    // fitted, and the balance stays 2.
    EXPECT_EQ(funded.database().totals().reminders, 0);
    EXPECT_EQ(funded.database().account(kHid, 0)->balance, 2);
}

TEST_F(WebServiceScripts, RecordWithTheSidOfAQueuedReminderReschedulesIt)
{
    RunningService funded(configWith(3));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    ServiceClient c = funded.client();
    auto& clock = funded.service().clock();
    const auto send = [&](const std::string& records) {
        return c.post(kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", records}});
    };
    // The first reminder costs 1 SMS out of 3; its answer is its sid.
    const std::string original = send(web::formatServiceTime(clock.now() + 86400) + "~Reminder: a~1~|").text();
    ASSERT_FALSE(original.empty());

    // Balance 2 left; rescheduling with two SMS fits only because the queued one is given back.
    const std::string later = web::formatServiceTime(clock.now() + 2 * 86400);
    // Sending the queued reminder's sid replaces it. Its 1 SMS comes back, 2 + 1 = 3, and the
    // three-SMS replacement takes the balance to 0.
    const Reply replaced = send(later + "~Reminder: a, longer~3~" + original + "|");
    ASSERT_EQ(replaced.status, 200) << replaced.text();
    // The replacement gets a new sid.
    EXPECT_NE(replaced.text(), original);
    EXPECT_EQ(funded.database().account(kHid, 0)->balance, 0);
    // Only the replacement is listed, with its new text and time.
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text(), "0~Reminder: a, longer~" + later + "~" + replaced.text());
}

TEST_F(WebServiceScripts, RescheduledSentReminderGetsANewQueuedOneAndCostsAgain)
{
    RunningService funded(configWith(3));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    ServiceClient c = funded.client();
    auto& clock = funded.service().clock();
    const auto send = [&](const std::string& records) {
        return c.post(kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", records}});
    };
    // A reminder due in 60 seconds is sent once the clock has moved on 120.
    const std::string first = send(web::formatServiceTime(clock.now() + 60) + "~Reminder: a~1~|").text();
    clock.advance(120);
    ASSERT_EQ(funded.service().sendDueReminders(), 1);

    const std::string nextYear = web::formatServiceTime(clock.now() + 365 * 86400);
    // A sent reminder's sid does not cancel anything: a new queued reminder is made and charged,
    // so 3 − 1 − 1 = 1.
    const std::string second = send(nextYear + "~Reminder: a~1~" + first + "|").text();
    EXPECT_NE(second, first);
    EXPECT_EQ(funded.database().account(kHid, 0)->balance, 1);
    // The status answer then lists only the new queued reminder.
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text(), "0~Reminder: a~" + nextYear + "~" + second);
}

TEST_F(WebServiceScripts, AccountsCannotTouchEachOthersReminders)
{
    RunningService funded(configWith(5));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    ServiceClient c = funded.client();
    const auto when = web::formatServiceTime(funded.service().clock().now() + 86400);
    const std::string sid =
        c.post(kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", when + "~Reminder: a~1~|"}}).text();

    const std::string stranger = "11111-22222";
    // A stranger's cancel with kHid's sid still answers 200, but it removes nothing.
    EXPECT_EQ(c.post(kDeletePath, {{"hid", stranger}, {"txt", when + "~Reminder: a~1~" + sid + "|"}}).status, 200);
    // The stranger's own list is empty.
    EXPECT_EQ(c.post(kStatusPath, {{"hid", stranger}}).body, "");
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text(), "0~Reminder: a~" + when + "~" + sid);

    // A stranger's record carrying that SID schedules a reminder of its own, it replaces nothing.
    ASSERT_TRUE(confirmPhone(c, stranger, "9031234567"));
    // The stranger needs a confirmed phone of its own before it can schedule.
    const Reply theirs = c.post(kAddPath, {{"hid", stranger}, {"smscnt", "1"}, {"to", "79031234567"},
                                           {"txt", when + "~Reminder: b~1~" + sid + "|"}});
    EXPECT_EQ(theirs.status, 200);
    // kHid's reminder is untouched by the stranger's record.
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text(), "0~Reminder: a~" + when + "~" + sid);
}

TEST_F(WebServiceScripts, SqlLookingValuesAreStoredLiterally)
{
    RunningService funded(configWith(5));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    ServiceClient c = funded.client();
    const auto when = web::formatServiceTime(funded.service().clock().now() + 86400);
    // A quote, a semicolon and SQL keywords in the text must come back byte for byte.
    const std::string text = "Reminder: Robert'); DROP TABLE reminders;-- \" OR 1=1";
    const Reply added =
        c.post(kAddPath, {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", when + "~" + text + "~1~|"}});
    ASSERT_EQ(added.status, 200) << added.text();
    EXPECT_EQ(c.post(kStatusPath, {{"hid", kHid}}).text(), "0~" + text + "~" + when + "~" + added.text());

    const std::string email = "x'--@example.ru;DELETE`FROM`accounts";
    // The e-mail carries a quote, a semicolon and backquotes, and the invoice still takes it.
    ASSERT_EQ(c.post(kInvoicePath, {{"hid", kHid}, {"summ", "1.5"}, {"smscnt", "1"}, {"email", email}}).status, 200);
    // Field 8 gives the e-mail back exactly as stored.
    EXPECT_EQ(splitAnswer(c.post(kAccountPath, {{"hid", kHid}}).text(), ':').at(8), email);
    // The account count of 1 shows no value ran as a statement.
    EXPECT_EQ(funded.database().totals().accounts, 1);
}

TEST_F(WebServiceScripts, AnEmailBeginningWithAQuoteIsRefusedAndNeverWrittenSo)
{
    // Before: accepted, and every later account answer ran field 8 to the next double quote.
    EXPECT_EQ(invoice("1", "1.5", "\"boss\"@example.ru").status, 400);
    // Thirteen fields show the refused e-mail left the answer's split intact.
    EXPECT_EQ(queryAccount().size(), 13u);

    // An e-mail stored before the rule goes out with the backquote the clients send in its place.
    const auto now = running_.service().clock().now();
    // createInvoice is called on the database directly, going round the script's check, so a
    // double-quoted e-mail really gets stored.
    ASSERT_EQ(running_.database().createInvoice(kHid, 1, 1.5, "\"boss\"@example.ru", now).outcome,
              web::InvoiceOutcome::Created);
    const std::vector<std::string> fields = queryAccount();
    ASSERT_EQ(fields.size(), 13u);
    // Both double quotes go out as backquotes.
    EXPECT_EQ(fields[8], "`boss`@example.ru");
    const Reply older = client().post(kAccountCs1Path, {{"hid", kHid}, {"login", ""}, {"passwd", ""}, {"ver", kVersion}});
    // The older CS1 answer gives the same backquoted form.
    EXPECT_EQ(splitAnswer(older.text(), ':').at(8), "`boss`@example.ru");
}

TEST_F(WebServiceScripts, StatusRecordsNeverCarryTheirSeparatorsInsideAText)
{
    RunningService funded(configWith(5));
    ASSERT_TRUE(funded.started());
    ASSERT_TRUE(confirmPhone(funded.client(), kHid));
    ServiceClient c = funded.client();
    const auto when = web::formatServiceTime(funded.service().clock().now() + 86400);
    // An older client sends "~" inside a text, and a text may begin with a double quote; both are
    // stored as sent.
    const Reply first =
        c.post(kAddPath, {{"hid", kHid}, {"smscnt", "2"}, {"to", "79021234567"},
                          {"txt", when + "~Reminder: a ~ b~1~|" + when + "~\"quoted\" text~1~|"}});
    ASSERT_EQ(first.status, 200) << first.text();
    // The batch gives two sids, one per record.
    const std::vector<std::string> sids = splitAnswer(first.text(), '|');
    ASSERT_EQ(sids.size(), 2u);

    const std::string answer = c.post(kStatusPath, {{"hid", kHid}}).text();
    // The '~' inside the first text goes out as '¦'. The second text's leading double quote goes
    // out as a backquote, while the quote inside it stays.
    EXPECT_EQ(answer, "0~Reminder: a ¦ b~" + when + "~" + sids[0] + "|0~`quoted\" text~" + when + "~" + sids[1]);
    // Every record splits at '~' into exactly four fields.
    for (const std::string& record : splitAnswer(answer, '|'))
        EXPECT_EQ(splitAnswer(record, '~').size(), 4u) << record;
}

} // namespace
