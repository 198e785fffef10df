// Requests the service must refuse: each gets an error answer that no client reads as success,
// and leaves nothing stored.
#include <gtest/gtest.h>

#include "running_service.h"

using namespace datelark;
using namespace datelark::test;

namespace {

const std::string kHid = "46600-43981";
// A well-formed year-month-day time for records that are otherwise valid.
const std::string kTime = "2030-05-01 7:00:00";

// status is 400 for bad fields and 404 for a script that does not exist.
struct BadRequest {
    const char* name;
    std::string path;
    Fields fields;
    long status;
};

std::vector<BadRequest> badRequests()
{
    const std::string reg = "/program/dlk/dlk_reg.php";
    const std::string sms = "/program/dlk/dlk_send_sms.php";
    const std::string add = "/program/dlk/dlk_add_sch_sms.php";
    const std::string del = "/program/dlk/dlk_del_sch_sms.php";
    const std::string invoice = "/program/dlk/dlk_send_invoice.php";
    const std::string phone = "/program/dlk/dlk_update_phone.php";
    // Valid SMS fields; each case below spoils one of them.
    const Fields smsBase = {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", "Привет"}};
    // Copies smsBase without the named field and adds it back with value; an empty value leaves
    // the field out, except for txt, so smsWith("hid", "") sends no hid at all while
    // smsWith("txt", "") sends an empty txt.
    const auto smsWith = [&](const std::string& name, const std::string& value) {
        Fields fields;
        for (const auto& field : smsBase) {
            if (field.first != name)
                fields.push_back(field);
        }
        if (!value.empty() || name == "txt")
            fields.emplace_back(name, value);
        return fields;
    };
    // Scheduling fields around the given records, with smscnt 1 unless count says otherwise.
    const auto addWith = [&](const std::string& txt, const std::string& count = "1") {
        return Fields{{"hid", kHid}, {"smscnt", count}, {"to", "79021234567"}, {"txt", txt}};
    };
    // Record cases break one rule of "time~text~count~|" each: no fourth field, a day-first or
    // impossible date, a non-numeric or zero count, empty text or a control character; one bad
    // record of two refuses the whole batch. Cancel cases use the del script.
    return {
        {"account without hid", reg, {{"login", ""}, {"ver", "3"}}, 400},
        {"account with empty hid", reg, {{"hid", ""}}, 400},
        {"account with a short hid", reg, {{"hid", "12345"}}, 400},
        {"account with an injected hid", reg, {{"hid", "12345-67890' OR '1'='1"}}, 400},
        {"old account without hid", "/program/mnda/1.00/mnda_reg_1.07.5.php", {{"login", ""}}, 400},
        {"version without ver", "/program/dlk/dlk_get_last_version.php", {{"login", ""}}, 400},
        {"sms without hid", sms, smsWith("hid", ""), 400},
        {"sms without smscnt", sms, smsWith("smscnt", ""), 400},
        {"sms with a word for smscnt", sms, smsWith("smscnt", "abc"), 400},
        {"sms with negative smscnt", sms, smsWith("smscnt", "-1"), 400},
        {"sms with zero smscnt", sms, smsWith("smscnt", "0"), 400},
        {"sms with fractional smscnt", sms, smsWith("smscnt", "1.5"), 400},
        {"sms with a huge smscnt", sms, smsWith("smscnt", "99999999999999999999"), 400},
        {"sms without recipient", sms, smsWith("to", ""), 400},
        {"sms to letters", sms, smsWith("to", "7abc"), 400},
        {"sms with empty text", sms, smsWith("txt", ""), 400},
        {"schedule without records", add, addWith(""), 400},
        {"schedule with garbage", add, addWith("garbage"), 400},
        {"schedule with three fields", add, addWith(kTime + "~Reminder: a~1|"), 400},
        {"schedule with a date in the day-first form", add, addWith("01.05.2030 7:00:00~Reminder: a~1~|"), 400},
        {"schedule on 30 February", add, addWith("2030-02-30 10:00:00~Reminder: a~1~|"), 400},
        {"schedule with a word for count", add, addWith(kTime + "~Reminder: a~x~|"), 400},
        {"schedule with zero count", add, addWith(kTime + "~Reminder: a~0~|"), 400},
        {"schedule with empty text", add, addWith(kTime + "~~1~|"), 400},
        {"schedule with a control character in the text", add, addWith(kTime + "~Reminder: a\tb~1~|"), 400},
        {"schedule with one bad record of two", add, addWith(kTime + "~Reminder: a~1~|bad|", "2"), 400},
        {"schedule with a word for smscnt", add, addWith(kTime + "~Reminder: a~1~|", "one"), 400},
        {"schedule without recipient", add, {{"hid", kHid}, {"smscnt", "1"}, {"txt", kTime + "~Reminder: a~1~|"}}, 400},
        {"schedule without a confirmed phone", add,
         {{"hid", kHid}, {"smscnt", "1"}, {"to", "7"}, {"txt", kTime + "~Reminder: a~1~|"}}, 400},
        {"cancel without hid", del, {{"txt", kTime + "~Reminder: a~1~5|"}}, 400},
        {"cancel without records", del, {{"hid", kHid}, {"txt", ""}}, 400},
        {"cancel with garbage", del, {{"hid", kHid}, {"txt", "5"}}, 400},
        {"statuses without hid", "/program/dlk/dlk_get_mes_stat.php", {}, 400},
        {"invoice without summ", invoice, {{"hid", kHid}, {"smscnt", "50"}}, 400},
        {"invoice with a word for summ", invoice, {{"hid", kHid}, {"summ", "abc"}, {"smscnt", "50"}}, 400},
        {"invoice with negative summ", invoice, {{"hid", kHid}, {"summ", "-75"}, {"smscnt", "50"}}, 400},
        {"invoice with a word for smscnt", invoice, {{"hid", kHid}, {"summ", "75"}, {"smscnt", "fifty"}}, 400},
        {"invoice with an e-mail holding a colon", invoice,
         {{"hid", kHid}, {"summ", "75"}, {"smscnt", "50"}, {"email", "a:b@c.ru"}}, 400},
        {"phone without login", phone, {{"hid", kHid}}, 400},
        {"phone with letters", phone, {{"hid", kHid}, {"login", "90212345ab"}}, 400},
        {"phone with an injection", phone, {{"hid", kHid}, {"login", "9021234567'; DROP TABLE accounts;--"}}, 400},
        {"unknown script", "/program/dlk/dlk_unknown.php", {{"hid", kHid}}, 404},
        {"script name with another character for the dot", "/program/dlk/dlk_regXphp", {{"hid", kHid}}, 404},
        {"script below another folder", "/program/dlk/x/dlk_reg.php", {{"hid", kHid}}, 404},
    };
}

// Every test starts its own service with the suite's default config, so totals begin at zero.
class WebServiceBadInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(running_.started()); }

    // Totals count everything the service stored, so one accepted request in a loop makes this
    // fail for every later request too; the '=' check rules out answers such as "OK=1" that
    // clients read as success.
    void expectRefusedAndNothingStored(const Reply& reply, long status)
    {
        EXPECT_TRUE(reply.transportOk);
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(reply.body.rfind("ERR:", 0), 0u) << reply.body;
        EXPECT_EQ(reply.body.find('='), std::string::npos) << reply.body;
        const auto totals = running_.database().totals();
        EXPECT_EQ(totals.accounts, 0);
        EXPECT_EQ(totals.outbox, 0);
        EXPECT_EQ(totals.reminders, 0);
        EXPECT_EQ(totals.invoices, 0);
    }

    RunningService running_;
};

TEST_F(WebServiceBadInput, RefusedFieldsMultipartAndUrlEncoded)
{
    // Each case is sent both as multipart and as URL-encoded fields and must be refused alike.
    for (const auto& bad : badRequests()) {
        SCOPED_TRACE(bad.name);
        expectRefusedAndNothingStored(running_.client().post(bad.path, bad.fields), bad.status);
        expectRefusedAndNothingStored(running_.client().postUrlEncoded(bad.path, bad.fields), bad.status);
    }
}

TEST_F(WebServiceBadInput, RefusedBodies)
{
    const std::string path = "/program/dlk/dlk_reg.php";
    // Bodies no form parser should accept: broken or unfinished multipart, or a content type that
    // is not a form, some still carrying a valid hid; the binary case gives its length so its
    // leading zero byte does not end the string.
    const struct {
        const char* name;
        std::string contentType;
        std::string body;
    } bodies[] = {
        {"garbage multipart", "multipart/form-data; boundary=xyz", "this is not a multipart body\r\n"},
        {"multipart without boundary", "multipart/form-data", "--xyz\r\nContent-Disposition: form-data; name=\"hid\"\r\n\r\n"
                                                               + kHid + "\r\n--xyz--\r\n"},
        {"multipart cut short", "multipart/form-data; boundary=xyz",
         "--xyz\r\nContent-Disposition: form-data; name=\"hid\"\r\n\r\n" + kHid},
        {"binary noise", "multipart/form-data; boundary=xyz", std::string("\x00\xff\x01--xyz\r\n\r\n", 11)},
        {"plain text", "text/plain", "hid=" + kHid},
        {"json", "application/json", "{\"hid\":\"" + kHid + "\"}"},
    };
    for (const auto& bad : bodies) {
        SCOPED_TRACE(bad.name);
        expectRefusedAndNothingStored(running_.client().postRaw(path, bad.contentType, bad.body), 400);
    }
}

TEST_F(WebServiceBadInput, UnknownPathsAndMethods)
{
    // GET is refused with 404 everywhere, also on the account script that POST serves.
    for (const std::string path : {"/", "/program/dlk/", "/program/dlk/dlk_reg.php", "/payment/onpay/"}) {
        SCOPED_TRACE(path);
        const Reply reply = running_.client().get(path);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body.find('='), std::string::npos);
    }
}

TEST_F(WebServiceBadInput, BodyOverOneMegabyteIsRefusedUnread)
{
    // Twice the one-megabyte limit.
    const std::string txt(2 * 1024 * 1024, 'a');
    const Reply reply = running_.client().post("/program/dlk/dlk_send_sms.php",
                                               {{"hid", kHid}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", txt}});
    // The service may close the connection before the client has sent everything; either way the
    // client sees no success.
    if (reply.transportOk) {
        EXPECT_EQ(reply.status, 413);
        EXPECT_EQ(reply.body.find('='), std::string::npos);
    }
    // Whether or not a reply came, nothing was stored.
    EXPECT_EQ(running_.database().totals().accounts, 0);
    EXPECT_EQ(running_.database().totals().outbox, 0);

    // The service goes on serving.
    EXPECT_EQ(running_.client().post("/program/dlk/dlk_reg.php", {{"hid", kHid}}).status, 200);
}

TEST_F(WebServiceBadInput, BodyJustUnderTheLimitIsServed)
{
    // A second service funded with 10000, since this text costs 6536 SMS; it runs beside the
    // fixture's own.
    RunningService funded([] {
        auto config = RunningService::defaultConfig();
        config.accountDefaults.initialBalance = 10000;
        return config;
    }());
    ASSERT_TRUE(funded.started());
    // A million Latin letters take 6536 SMS of 153.
    const std::string txt(1000 * 1000, 'a');
    const Reply reply = funded.client().post("/program/dlk/dlk_send_sms.php",
                                             {{"hid", kHid}, {"smscnt", "6536"}, {"to", "79021234567"}, {"txt", txt}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "OK=1");
    // Charged the declared 6536, leaving 3464.
    EXPECT_EQ(funded.database().account(kHid, 0)->balance, 10000 - 6536);
}

TEST_F(WebServiceBadInput, UrlEncodedBodyOverItsLimitIsToldTheRealLimit)
{
    // URL-encoded bodies are read only up to 8 KB; the refusal used to speak of 1 MB.
    const std::string txt(9 * 1024, 'a');
    const Reply reply = running_.client().postUrlEncoded("/program/dlk/dlk_send_sms.php",
                                                         {{"hid", kHid}, {"smscnt", "61"}, {"to", "79021234567"}, {"txt", txt}});
    ASSERT_TRUE(reply.transportOk);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body, "ERR:request body over 8 KB");
    EXPECT_EQ(running_.database().totals().accounts, 0);

    // A 2 MB multipart body must still be refused with the multipart limit's own message.
    const std::string multipart(2 * 1024 * 1024, 'a');
    const Reply big = running_.client().post("/program/dlk/dlk_send_sms.php", {{"hid", kHid}, {"txt", multipart}});
    // The service may close before answering, so the text is checked only when a reply came.
    if (big.transportOk) {
        EXPECT_EQ(big.body, "ERR:request body over 1 MB");
    }
}

} // namespace
