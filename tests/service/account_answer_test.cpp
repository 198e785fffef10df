// Account answers as each program reads them, applied to an account state that already holds
// values, so that what an answer leaves alone shows as well as what it stores.

#include "service/account_query.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Every field holds a value no answer gives, so a field an answer does not store keeps its old
// value; the balance 99 is also the fallback in the 64-bit test.
AccountState filledState()
{
    AccountState state;
    state.confirmedPhone = QStringLiteral("9000000000");
    state.confirmationCode = QStringLiteral("1111");
    state.balance = 99;
    state.price = 3;
    state.email = QStringLiteral("old@example.ru");
    state.latestVersion = QStringLiteral("0");
    return state;
}

// Builds a row's expected state as the filled state plus only the fields that answer changes.
AccountState with(std::function<void(AccountState&)> change)
{
    AccountState state = filledState();
    change(state);
    return state;
}

// Compares each field separately, with price compared as a double, and tags every failure with the
// row's name.
void expectState(const AccountState& actual, const AccountState& expected, const char* name)
{
    EXPECT_EQ(actual.confirmedPhone, expected.confirmedPhone) << name;
    EXPECT_EQ(actual.confirmationCode, expected.confirmationCode) << name;
    EXPECT_EQ(actual.balance, expected.balance) << name;
    EXPECT_DOUBLE_EQ(actual.price, expected.price) << name;
    EXPECT_EQ(actual.email, expected.email) << name;
    EXPECT_EQ(actual.latestVersion, expected.latestVersion) << name;
}

// Thirteen colon-separated fields: tag 0 is CS2, field 4 is the balance 7, field 5 the price 75.5,
// field 8 the email, field 11 the phone and field 12 the code.
const QString kFull = QStringLiteral("CS2:a:b:c:7:75.5:x:y:mail:z:w:9021234567:4321");

struct Row {
    const char* name;
    QString answer;
    int code;
    AccountState state;
    // Only the status-refresh table sets this; the other tables leave it false.
    bool queryStatuses = false;
};

TEST(ControlCenterAccountAnswer, StoresWhatItReadsAndClearsThePhoneFirst)
{
    // No answer, too few fields and a wrong tag all clear the phone, so the phone is cleared
    // before any field is read.
    const std::vector<Row> table = {
        {"13 fields", kFull, 1, with([](AccountState& s) {
             s.balance = 7;
             s.price = 75.5;
             s.email = QStringLiteral("mail");
             s.confirmedPhone = QStringLiteral("9021234567");
             s.confirmationCode = QStringLiteral("4321");
         })},
        {"blanks and line end around it", QStringLiteral(" ") + kFull + QStringLiteral("\r\n"), 1,
         with([](AccountState& s) {
             s.balance = 7;
             s.price = 75.5;
             s.email = QStringLiteral("mail");
             s.confirmedPhone = QStringLiteral("9021234567");
             s.confirmationCode = QStringLiteral("4321");
         })},
        {"no answer", QString(), -1, with([](AccountState& s) { s.confirmedPhone.clear(); })},
        {"fewer than 13 fields", QStringLiteral("CS2:1:2"), -2, with([](AccountState& s) { s.confirmedPhone.clear(); })},
        {"12 fields keep the phone of field 11", QStringLiteral("CS2:a:b:c:7:75.5:x:y:mail:z:w:9021234567"), -2,
         with([](AccountState& s) { s.confirmedPhone = QStringLiteral("9021234567"); })},
        {"wrong tag", QStringLiteral("ERR"), -3, with([](AccountState& s) { s.confirmedPhone.clear(); })},
        {"unreadable price becomes 0", QStringLiteral("CS2:a:b:c:7:abc:x:y:mail:z:w:9021234567:4321"), 1,
         with([](AccountState& s) {
             s.balance = 7;
             s.price = 0;
             s.email = QStringLiteral("mail");
             s.confirmedPhone = QStringLiteral("9021234567");
             s.confirmationCode = QStringLiteral("4321");
         })},
        {"price with a decimal comma", QStringLiteral("CS2:a:b:c:7:1,25:x:y:mail:z:w:9021234567:4321"), 1,
         with([](AccountState& s) {
             s.balance = 7;
             s.price = 1.25;
             s.email = QStringLiteral("mail");
             s.confirmedPhone = QStringLiteral("9021234567");
             s.confirmationCode = QStringLiteral("4321");
         })},
        {"unreadable balance keeps phone and code read before it",
         QStringLiteral("CS2:a:b:c:7x:75.5:x:y:mail:z:w:9021234567:4321"), -2, with([](AccountState& s) {
             s.confirmedPhone = QStringLiteral("9021234567");
             s.confirmationCode = QStringLiteral("4321");
         })},
        {"empty balance and price fields are not read", QStringLiteral("CS2:a:b:c:::x:y:mail:z:w::4321"), 1,
         with([](AccountState& s) {
             s.email = QStringLiteral("mail");
             s.confirmedPhone.clear();
             s.confirmationCode = QStringLiteral("4321");
         })},
    };
    for (const Row& row : table) {
        const AccountAnswer answer = parseAccountAnswer(row.answer, AccountHandling::ControlCenter);
        EXPECT_EQ(answer.code, row.code) << row.name;
        // Control-center handling never asks for SMS statuses.
        EXPECT_FALSE(answer.queryStatuses) << row.name;
        // Each row starts from the same filled state, so rows do not affect each other.
        AccountState state = filledState();
        applyAccountAnswer(answer, state);
        expectState(state, row.state, row.name);
    }
}

// Refresh handling stores only the phone and the balance, and decides whether SMS statuses are
// queried next.
TEST(RefreshAccountAnswer, StoresPhoneAndBalanceAndDecidesOnTheStatusQuery)
{
    const std::vector<Row> table = {
        {"13 fields: phone and balance only", kFull, 1, with([](AccountState& s) {
             s.balance = 7;
             s.confirmedPhone = QStringLiteral("9021234567");
         }),
         true},
        {"12 fields are enough", QStringLiteral("CS2:a:b:c:7:75.5:x:y:mail:z:w:9021234567"), 1,
         with([](AccountState& s) {
             s.balance = 7;
             s.confirmedPhone = QStringLiteral("9021234567");
         }),
         true},
        {"an empty phone field clears the phone", QStringLiteral("CS2:a:b:c:7:75.5:x:y:mail:z:w::4321"), 1,
         with([](AccountState& s) {
             s.balance = 7;
             s.confirmedPhone.clear();
         }),
         true},
        {"no answer", QString(), -1, filledState(), false},
        {"two fields: nothing, no statuses", QStringLiteral("CS2:1"), 1, filledState(), false},
        {"another tag: nothing stored, statuses still asked", QStringLiteral("ERR:1:2"), 1, filledState(), true},
        {"CS2 too short to read ends the refresh", QStringLiteral("CS2:1:2:3:4:5"), -2, filledState(), false},
        {"unreadable balance ends the refresh with nothing stored",
         QStringLiteral("CS2:a:b:c:x:75.5:x:y:mail:z:w:9021234567:4321"), -2, filledState(), false},
        {"empty balance field", QStringLiteral("CS2:a:b:c::75.5:x:y:mail:z:w:9021234567:4321"), 1,
         with([](AccountState& s) { s.confirmedPhone = QStringLiteral("9021234567"); }), true},
    };
    for (const Row& row : table) {
        const AccountAnswer answer = parseAccountAnswer(row.answer, AccountHandling::StatusRefresh);
        EXPECT_EQ(answer.code, row.code) << row.name;
        EXPECT_EQ(answer.queryStatuses, row.queryStatuses) << row.name;
        AccountState state = filledState();
        applyAccountAnswer(answer, state);
        expectState(state, row.state, row.name);
    }
}

TEST(OlderAccountAnswer, StoresBalancePriceAndEmail)
{
    const std::vector<Row> table = {
        {"nine fields", QStringLiteral("CS1:a:b:c:7:1.5:x:y:mail"), 1, with([](AccountState& s) {
             s.balance = 7;
             s.price = 1.5;
             s.email = QStringLiteral("mail");
         })},
        {"not trimmed, but the split ignores the line end", QStringLiteral("CS1:a:b:c:7:1.5:x:y:mail\r\n"), 1,
         with([](AccountState& s) {
             s.balance = 7;
             s.price = 1.5;
             s.email = QStringLiteral("mail");
         })},
        {"no answer", QString(), -1, filledState()},
        {"current tag is a wrong tag here", kFull, -3, filledState()},
        {"blanks only", QStringLiteral("  "), -2, filledState()},
        {"short answer keeps what it read", QStringLiteral("CS1:a:b:c:7:1.5"), -2, with([](AccountState& s) {
             s.balance = 7;
             s.price = 1.5;
         })},
        {"unreadable balance", QStringLiteral("CS1:a:b:c:seven:1.5:x:y:mail"), -2, filledState()},
        {"unreadable price", QStringLiteral("CS1:a:b:c:7:1.5.0:x:y:mail"), 1, with([](AccountState& s) {
             s.balance = 7;
             s.price = 0;
             s.email = QStringLiteral("mail");
         })},
    };
    for (const Row& row : table) {
        const AccountAnswer answer = parseAccountCs1Answer(row.answer);
        EXPECT_EQ(answer.code, row.code) << row.name;
        AccountState state = filledState();
        applyAccountAnswer(answer, state);
        expectState(state, row.state, row.name);
    }
}

// Balances beyond 32 bits are read whole; one no account could hold (or below zero) is an
// unreadable answer, in every program, rather than a figure to show.
TEST(AccountAnswerBalance, ReadIn64BitsAndAnAbsurdOneIsUnreadable)
{
    // A balance is accepted up to 999999999999; 10^12, the 64-bit edges and negative values count
    // as unreadable.
    const struct {
        const char* field;
        std::optional<qint64> balance; // none: unreadable
    } table[] = {
        {"3000000007", 3000000007LL},
        {"2147483648", 2147483648LL},
        {"999999999999", 999999999999LL},
        {"1000000000000", std::nullopt},
        {"9223372036854775807", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.field);
        const QString field = QString::fromLatin1(row.field);
        const AccountAnswer current =
            parseAccountAnswer(QStringLiteral("CS2:a:b:c:") + field + QStringLiteral(":1.5:x:y:mail:z:w:9021234567:4321"),
                               AccountHandling::ControlCenter);
        const AccountAnswer refresh =
            parseAccountAnswer(QStringLiteral("CS2:a:b:c:") + field + QStringLiteral(":1.5:x:y:mail:z:w:9021234567:4321"),
                               AccountHandling::StatusRefresh);
        const AccountAnswer older = parseAccountCs1Answer(QStringLiteral("CS1:a:b:c:") + field + QStringLiteral(":1.5:x:y:mail"));
        // All three parsers apply the same balance rule and agree on code and value.
        for (const AccountAnswer* answer : {&current, &refresh, &older}) {
            EXPECT_EQ(answer->code, row.balance ? 1 : -2);
            EXPECT_EQ(answer->balance, row.balance);
        }
        AccountState state = filledState();
        applyAccountAnswer(current, state);
        // A rejected balance is not applied, so the filled state's 99 remains.
        EXPECT_EQ(state.balance, row.balance.value_or(99));
    }
}

// Only a number beginning with 9 counts as set up; an empty phone does not.
TEST(AccountState, PhoneIsSetUpWhenItBeginsWithNine)
{
    EXPECT_TRUE(isPhoneSetUp(QStringLiteral("9021234567")));
    EXPECT_FALSE(isPhoneSetUp(QString()));
    EXPECT_FALSE(isPhoneSetUp(QStringLiteral("8021234567")));
}

}  // namespace
}  // namespace datelark
