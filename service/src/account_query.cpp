/*
 * Builds and reads the account query in two forms. The current query goes to the www host. Its
 * answer is read either for the Control Center, which requires the CS2 tag and thirteen
 * colon-separated fields, or for the refresh, which accepts far less. The older CS1 query goes to
 * the bare host. Parsed values land in optionals, and applyAccountAnswer copies only the present
 * ones into the account state, so a failed answer can still carry values read before the failure.
 */
#include "service/account_query.h"

#include "service/answer_split.h"
#include "service/client_identity.h"
#include "service/service_address.h"
#include "service/service_paths.h"

namespace datelark {

namespace {

const QString kCurrentTag = QStringLiteral("CS2");
const QString kOlderTag = QStringLiteral("CS1");
constexpr QChar kFieldSeparator = u':';

AccountAnswer failed(AccountAnswer answer, int code)
{
    answer.code = code;
    return answer;
}

AccountAnswer parseControlCenter(const QString& text)
{
    AccountAnswer answer;
    // The phone is set to empty rather than left unset, so applying this answer clears the stored
    // phone unless field 11 fills it.
    answer.confirmedPhone = QString();  // cleared whatever comes next
    // The codes are -1 for no answer, -3 for a missing or different tag, and -2 for too few fields
    // or an unreadable balance.
    if (text.isEmpty())
        return failed(answer, -1);
    const QStringList fields = SplitAnswer(text, kFieldSeparator);
    if (fields.isEmpty() || fields[0] != kCurrentTag)
        return failed(answer, -3);
    // Field 11 is read before field 12: an answer of twelve fields still gives the phone.
    if (fields.size() >= 12)
        answer.confirmedPhone = fields[11];
    if (fields.size() < 13)
        return failed(answer, -2);
    answer.confirmationCode = fields[12];
    // An empty balance or price field leaves that value unset, so the stored one stays. Only a
    // balance that is present but unreadable fails.
    if (!fields[4].isEmpty()) {
        answer.balance = readAnswerCount(fields[4]);
        if (!answer.balance)
            return failed(answer, -2);
    }
    if (!fields[5].isEmpty())
        answer.price = readAnswerPrice(fields[5]);
    answer.email = fields[8];
    answer.code = 1;
    return answer;
}

AccountAnswer parseForRefresh(const QString& text)
{
    AccountAnswer answer;
    if (text.isEmpty())
        return failed(answer, -1);
    const QStringList fields = SplitAnswer(text, kFieldSeparator);
    answer.code = 1;
    // Two fields or fewer still give code 1, but nothing is stored and the status query is not
    // asked for.
    if (fields.size() <= 2)
        return answer;
    // Any tag other than CS2 also gives code 1 with no account values, yet the status query still
    // runs.
    if (fields[0] == kCurrentTag) {
        // An answer that cannot be read ends the refresh with nothing stored.
        if (fields.size() < 12)
            return failed(AccountAnswer{}, -2);
        answer.confirmedPhone = fields[11];
        if (!fields[4].isEmpty()) {
            answer.balance = readAnswerCount(fields[4]);
            if (!answer.balance)
                return failed(AccountAnswer{}, -2);
        }
    }
    answer.queryStatuses = true;
    return answer;
}

}  // namespace

ServiceRequest queryAccountRequest(const QString& hid, const QString& version)
{
    return {requestLines({{QStringLiteral("hid"), hid},
                          {QStringLiteral("login"), {}},
                          {QStringLiteral("ver"), version}}),
            serviceUrl(HostForm::Www, kAccountPath)};
}

ServiceRequest queryAccountCs1Request(const QString& hid, const QString& version)
{
    return {requestLines({{QStringLiteral("hid"), hid},
                          {QStringLiteral("login"), {}},
                          {QStringLiteral("passwd"), {}},
                          {QStringLiteral("ver"), version}}),
            serviceUrl(HostForm::Bare, kAccountCs1Path)};
}

AccountAnswer parseAccountAnswer(const QString& answer, AccountHandling handling)
{
    // The text is trimmed once here, so both readers work on the same text.
    const QString text = TrimAnswer(answer);
    return handling == AccountHandling::ControlCenter ? parseControlCenter(text) : parseForRefresh(text);
}

// This reader works on the text as given, without TrimAnswer. Each field count is checked just
// before that field is read, so an answer cut short after field 4 returns -2 yet keeps the balance
// already read.
AccountAnswer parseAccountCs1Answer(const QString& text)
{
    AccountAnswer answer;
    if (text.isEmpty())
        return failed(answer, -1);
    const QStringList fields = SplitAnswer(text, kFieldSeparator);
    if (fields.isEmpty())
        return failed(answer, -2);
    if (fields[0] != kOlderTag)
        return failed(answer, -3);
    if (fields.size() <= 4)
        return failed(answer, -2);
    if (!fields[4].isEmpty()) {
        const std::optional<qint64> balance = readAnswerCount(fields[4]);
        if (!balance)
            return failed(answer, -2);
        answer.balance = balance;
    }
    if (fields.size() <= 5)
        return failed(answer, -2);
    if (!fields[5].isEmpty())
        answer.price = readAnswerPrice(fields[5]);
    if (fields.size() <= 8)
        return failed(answer, -2);
    answer.email = fields[8];
    answer.code = 1;
    return answer;
}

void applyAccountAnswer(const AccountAnswer& answer, AccountState& state)
{
    if (answer.confirmedPhone)
        state.confirmedPhone = *answer.confirmedPhone;
    if (answer.confirmationCode)
        state.confirmationCode = *answer.confirmationCode;
    if (answer.balance)
        state.balance = *answer.balance;
    if (answer.price)
        state.price = *answer.price;
    if (answer.email)
        state.email = *answer.email;
}

}  // namespace datelark

datelark::AccountAnswer QueryAccount(const QString& version, datelark::AccountHandling handling)
{
    using namespace datelark;
    return parseAccountAnswer(sendRequest(queryAccountRequest(GetHid(), version)), handling);
}

datelark::AccountAnswer QueryAccountCs1(const QString& version)
{
    using namespace datelark;
    return parseAccountCs1Answer(sendRequest(queryAccountCs1Request(GetHid(), version)));
}
