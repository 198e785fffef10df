#include "service_scripts.h"

#include "form_request.h"
#include "invoice_token.h"
#include "sms_count/sms_count.h"
#include "web_service/field_rules.h"
#include "web_service/payment_page.h"
#include "web_service/reminder_records.h"

namespace datelark::web {
namespace {

// Routes are regular expressions in httplib; the dots of the script names must match only dots.
std::string exactPath(const std::string& path)
{
    std::string pattern;
    for (const char c : path) {
        if (c == '.')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

const std::string* required(const FormFields& fields, const std::string& name, httplib::Response& response)
{
    if (const std::string* value = fields.find(name))
        return value;
    answerError(response, 400, "missing field " + name);
    return nullptr;
}

// A required field whose value must also pass a check; a refusal names the problem.
template <typename Check>
const std::string* requiredValid(const FormFields& fields, const std::string& name, Check check,
                                 const char* problem, httplib::Response& response)
{
    const std::string* value = required(fields, name, response);
    if (value && !check(*value)) {
        answerError(response, 400, name + " is not " + problem);
        return nullptr;
    }
    return value;
}

const std::string* requiredHid(const FormFields& fields, httplib::Response& response)
{
    return requiredValid(fields, "hid", isValidHid, "five digits, a dash and five digits", response);
}

std::optional<std::int64_t> requiredCount(const FormFields& fields, httplib::Response& response)
{
    const std::string* text = required(fields, "smscnt", response);
    if (!text)
        return std::nullopt;
    const auto count = parseSmsCount(*text);
    if (!count || *count < 1) {
        answerError(response, 400, "smscnt is not a positive whole number");
        return std::nullopt;
    }
    return count;
}

// "to" carries "7" and the national number; the service keeps it as sent.
const std::string* requiredRecipient(const FormFields& fields, httplib::Response& response)
{
    return requiredValid(fields, "to", isPhoneNumber, "a phone number", response);
}

void answerStorageError(httplib::Response& response) { answerError(response, 500, "storage failure"); }

// The SMS a text takes, counted here with the clients' own rule. A request that declares fewer is
// refused, so a long text cannot go out for the price of one SMS; what is declared is charged, at
// least this.
std::int64_t smsCountOf(std::string_view text) { return sms::countSmsUtf8(text).count; }

void answerCountTooLow(httplib::Response& response) { answerError(response, 400, "smscnt"); }

// Every refusal of a charged request that is not about its fields.
void answerCharge(ChargeOutcome outcome, httplib::Response& response)
{
    switch (outcome) {
    case ChargeOutcome::Done: break;
    case ChargeOutcome::NotEnoughBalance: return answerError(response, 402, "not enough balance");
    case ChargeOutcome::NotTheConfirmedPhone: return answerError(response, 403, "to is not the confirmed phone");
    case ChargeOutcome::TooManyCodes:
        response.set_header("Retry-After", "3600");
        return answerError(response, 429, "too many confirmation codes this hour");
    case ChargeOutcome::StorageError: return answerStorageError(response);
    }
}

// The one text the service sends at once under its own sign: the code that confirms a phone.
constexpr std::string_view kConfirmationText = "Reminder: код подтверждения номера телефона - ";

// Fields of the account answers are separated by ":" and read by a splitter that also ends a
// field at any blank, and runs a field that begins with a double quote to the next one; nothing
// stored may carry any of them into an answer. A double quote becomes the backquote the clients
// themselves send in its place.
std::string accountField(const std::string& value)
{
    std::string out;
    for (const char c : value) {
        if (c == ':' || static_cast<unsigned char>(c) <= ' ')
            out += '_';
        else if (c == '"')
            out += '`';
        else
            out += c;
    }
    return out;
}

// The broken bar, in UTF-8: what the clients send in place of "~" and "|" inside a text.
constexpr std::string_view kSeparatorSubstitute = "\xC2\xA6";

// A text inside a status record: its fields are separated by "~" and the records by "|", so
// neither may appear inside it (records stored before this rule, or sent by other clients, may
// hold a "~"). A leading double quote would make the clients' split run the field to the next
// quote.
std::string statusTextField(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '~' || c == '|')
            out += kSeparatorSubstitute;
        else if (c == '"' && out.empty())
            out += '`';
        else
            out += c;
    }
    return out;
}

// Fields 1 to 8, which both account answers share: 1 identity, 2 account number, 3 registration
// date, 4 balance, 5 price, 6 SMS sent, 7 reminders queued, 8 e-mail.
std::string sharedAccountFields(const Account& account)
{
    return account.hid + ":" + std::to_string(account.id) + ":" + formatServiceDate(account.createdAt) + ":"
           + std::to_string(account.balance) + ":" + formatMoney(account.price) + ":"
           + std::to_string(account.smsSent) + ":" + std::to_string(account.remindersQueued) + ":"
           + accountField(account.email);
}

// The page's "num" is the invoice's token, which the clients took for its number.
std::optional<std::string> invoiceToken(const httplib::Request& request)
{
    std::string text = request.get_param_value("num");
    if (!looksLikeInvoiceToken(text))
        return std::nullopt;
    return text;
}

void answerHtml(httplib::Response& response, int status, const std::string& html)
{
    response.status = status;
    response.set_content(html, "text/html; charset=utf-8");
}

} // namespace

ServiceScripts::ServiceScripts(ServiceDatabase& database, ServiceClock& clock, std::string latestVersion,
                               AccountLimits limits)
    : database_(database)
    , clock_(clock)
    , latestVersion_(std::move(latestVersion))
    , limits_(limits)
    , newAccounts_(limits.newAccountsPerMinute)
{
}

void ServiceScripts::registerOn(httplib::Server& server)
{
    route(server, "/program/dlk/dlk_reg.php", &ServiceScripts::queryAccount);
    route(server, "/program/mnda/1.00/mnda_reg_1.07.5.php", &ServiceScripts::queryAccountCs1);
    route(server, "/program/dlk/dlk_get_last_version.php", &ServiceScripts::queryLastVersion);
    route(server, "/program/dlk/dlk_send_sms.php", &ServiceScripts::sendSms);
    route(server, "/program/dlk/dlk_add_sch_sms.php", &ServiceScripts::addScheduledSms);
    route(server, "/program/dlk/dlk_del_sch_sms.php", &ServiceScripts::deleteScheduledSms);
    route(server, "/program/dlk/dlk_get_mes_stat.php", &ServiceScripts::queryMessageStatuses);
    route(server, "/program/dlk/dlk_send_invoice.php", &ServiceScripts::sendInvoice);
    route(server, "/program/dlk/dlk_update_phone.php", &ServiceScripts::updatePhone);

    server.Get(exactPath(kPaymentPath),
               [this](const httplib::Request& request, httplib::Response& response) { showPaymentPage(request, response); });
    server.Post(exactPath(kPaymentPath),
                [this](const httplib::Request& request, httplib::Response& response) { confirmPayment(request, response); });
}

void ServiceScripts::route(httplib::Server& server, const std::string& path, Script script)
{
    server.Post(exactPath(path), [this, script](const httplib::Request& request, httplib::Response& response) {
        std::string error;
        const auto fields = FormFields::read(request, &error);
        if (!fields) {
            answerError(response, 400, error);
            return;
        }
        const bool makes = makesAccount(*fields);
        if (makes && !newAccounts_.allows(request.remote_addr, clock_.now())) {
            response.set_header("Retry-After", "60");
            return answerError(response, 429, "busy");
        }
        (this->*script)(*fields, response);
        // A request refused for its fields made none; the account is there when it was made.
        if (makes && database_.hasAccount(*fields->find("hid")))
            newAccounts_.record(request.remote_addr, clock_.now());
    });
}

bool ServiceScripts::makesAccount(const FormFields& fields)
{
    const std::string* hid = fields.find("hid");
    // An unusable identity is refused by the script and makes no account.
    return hid && isValidHid(*hid) && !database_.hasAccount(*hid);
}

void ServiceScripts::queryAccount(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const auto account = database_.account(*hid, clock_.now());
    if (!account)
        return answerStorageError(response);
    // Then 9 account active, 10 latest version, 11 confirmed phone, 12 confirmation code.
    answerText(response, "CS2:" + sharedAccountFields(*account) + ":1:" + accountField(latestVersion_) + ":"
                             + accountField(account->phone) + ":" + account->confirmationCode);
}

void ServiceScripts::queryAccountCs1(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const auto account = database_.account(*hid, clock_.now());
    if (!account)
        return answerStorageError(response);
    answerText(response, "CS1:" + sharedAccountFields(*account));
}

void ServiceScripts::queryLastVersion(const FormFields& fields, httplib::Response& response)
{
    if (!required(fields, "ver", response))
        return;
    answerText(response, "CS2:" + accountField(latestVersion_));
}

void ServiceScripts::sendSms(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const auto declared = requiredCount(fields, response);
    if (!declared)
        return;
    const std::string* to = requiredRecipient(fields, response);
    if (!to)
        return;
    const std::string* text = required(fields, "txt", response);
    if (!text)
        return;
    const std::int64_t count = smsCountOf(*text);
    if (count == 0)
        return answerError(response, 400, "empty text");
    if (*declared < count)
        return answerCountTooLow(response);
    const std::string* sign = fields.find("sign");
    if (!sign || *sign != kServiceSign) {
        const auto outcome = database_.sendSms(*hid, *to, sign ? *sign : std::string(), *text, *declared, clock_.now());
        return outcome == ChargeOutcome::Done ? answerText(response, "OK=1") : answerCharge(outcome, response);
    }
    // Under the service's own sign goes only the account's confirmation code, and only a few an
    // hour, to any one phone as from any one account: no stranger gets a stream of texts.
    const auto account = database_.account(*hid, clock_.now());
    if (!account)
        return answerStorageError(response);
    if (*text != std::string(kConfirmationText) + account->confirmationCode)
        return answerError(response, 400, "txt is not the account's confirmation code");
    const auto outcome = database_.sendConfirmationCode(*hid, *to, *text, *declared, clock_.now());
    outcome == ChargeOutcome::Done ? answerText(response, "OK=1") : answerCharge(outcome, response);
}

void ServiceScripts::addScheduledSms(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const auto declared = requiredCount(fields, response);
    if (!declared)
        return;
    const std::string* to = requiredRecipient(fields, response);
    if (!to)
        return;
    const std::string* txt = required(fields, "txt", response);
    if (!txt)
        return;
    // Texts come back in status answers whose fields end at blanks and control characters.
    if (hasControlCharacters(*txt))
        return answerError(response, 400, "control characters in txt");
    const auto parsed = parseReminderRecords(*txt);
    if (!parsed.error.empty())
        return answerError(response, 400, parsed.error);
    // Each record declares its own count and the request their sum; neither may fall short.
    std::int64_t total = 0;
    for (const auto& record : parsed.records) {
        const std::int64_t count = smsCountOf(record.text);
        if (record.smsCount < count)
            return answerCountTooLow(response);
        total += count;
    }
    if (*declared < total)
        return answerCountTooLow(response);
    const auto outcome = database_.scheduleReminders(*hid, *to, parsed.records, clock_.now());
    if (outcome.outcome != ChargeOutcome::Done)
        return answerCharge(outcome.outcome, response);
    std::string answer;
    for (const auto sid : outcome.sids) {
        if (!answer.empty())
            answer += '|';
        answer += std::to_string(sid);
    }
    answerText(response, answer);
}

void ServiceScripts::deleteScheduledSms(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const std::string* txt = required(fields, "txt", response);
    if (!txt)
        return;
    std::string error;
    const auto sids = parseReminderSids(*txt, &error);
    if (!sids)
        return answerError(response, 400, error);
    if (!database_.cancelReminders(*hid, *sids, clock_.now()))
        return answerStorageError(response);
    answerText(response, "OK");
}

void ServiceScripts::queryMessageStatuses(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const ServiceSeconds now = clock_.now();
    // Whatever fell due since the sender loop last looked is sent before it is reported.
    database_.sendDueReminders(now);
    const auto statuses = database_.reminderStatuses(*hid, now);
    if (!statuses)
        return answerStorageError(response);
    std::string answer;
    for (const auto& status : *statuses) {
        if (!answer.empty())
            answer += '|';
        const bool sent = status.state == ReminderState::Sent;
        // A queued reminder is dated by when it will go, a sent one by when it went.
        answer += (sent ? "1~" : "0~") + statusTextField(status.text) + "~" + formatServiceTime(sent ? status.stateAt : status.sendAt)
            + "~" + std::to_string(status.sid);
    }
    answerText(response, answer);
}

void ServiceScripts::sendInvoice(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const std::string* summ = required(fields, "summ", response);
    if (!summ)
        return;
    const auto amount = parseMoney(*summ);
    if (!amount)
        return answerError(response, 400, "summ is not an amount in rubles");
    const auto count = requiredCount(fields, response);
    if (!count)
        return;
    if (*count > limits_.maxInvoiceSms)
        return answerError(response, 400, "smscnt over " + std::to_string(limits_.maxInvoiceSms));
    const std::string* email = fields.find("email");
    if (email && !isAcceptableEmail(*email))
        return answerError(response, 400, "email is not acceptable");
    const auto created = database_.createInvoice(*hid, *count, *amount, email ? *email : std::string(), clock_.now());
    switch (created.outcome) {
    case InvoiceOutcome::Created: return answerText(response, created.token);
    case InvoiceOutcome::OverBalanceCap:
        return answerError(response, 400, "balance would go over " + std::to_string(limits_.maxBalanceSms));
    case InvoiceOutcome::StorageError: return answerStorageError(response);
    }
}

void ServiceScripts::updatePhone(const FormFields& fields, httplib::Response& response)
{
    const std::string* hid = requiredHid(fields, response);
    if (!hid)
        return;
    const std::string* login = required(fields, "login", response);
    if (!login)
        return;
    if (!isPhoneNumber(*login))
        return answerError(response, 400, "login is not a phone number");
    if (!database_.updatePhone(*hid, *login, clock_.now()))
        return answerStorageError(response);
    answerText(response, "OK");
}

void ServiceScripts::showPaymentPage(const httplib::Request& request, httplib::Response& response)
{
    const auto token = invoiceToken(request);
    const auto invoice = token ? database_.invoice(*token) : std::nullopt;
    if (!invoice)
        return answerHtml(response, 404, renderUnknownInvoicePage());
    answerHtml(response, 200, renderInvoicePage(*invoice, PaymentNotice::None));
}

void ServiceScripts::confirmPayment(const httplib::Request& request, httplib::Response& response)
{
    const auto token = invoiceToken(request);
    if (!token)
        return answerHtml(response, 404, renderUnknownInvoicePage());
    const PaymentOutcome outcome = database_.payInvoice(*token, clock_.now());
    if (outcome == PaymentOutcome::UnknownInvoice)
        return answerHtml(response, 404, renderUnknownInvoicePage());
    if (outcome == PaymentOutcome::StorageError)
        return answerError(response, 500, "storage failure");
    const auto invoice = database_.invoice(*token);
    if (!invoice)
        return answerError(response, 500, "storage failure");
    switch (outcome) {
    case PaymentOutcome::Credited: return answerHtml(response, 200, renderInvoicePage(*invoice, PaymentNotice::JustPaid));
    case PaymentOutcome::AlreadyPaid:
        return answerHtml(response, 200, renderInvoicePage(*invoice, PaymentNotice::AlreadyPaid));
    default:
        return answerHtml(response, 409, renderInvoicePage(*invoice, PaymentNotice::OverBalanceCap, limits_.maxBalanceSms));
    }
}

} // namespace datelark::web
