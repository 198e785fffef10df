// The service's readers and writers of wire texts, without HTTP.
#include <gtest/gtest.h>

#include <iconv.h>

#include "web_service/cp1251.h"
#include "web_service/field_rules.h"
#include "web_service/reminder_records.h"
#include "web_service/service_options.h"
#include "web_service/service_time.h"

using namespace datelark::web;

namespace {

// Reference decoder built on iconv, used to check cp1251ToUtf8 byte by byte. Failures return
// marker texts so that the comparison fails visibly instead of silently.
std::string iconvCp1251ToUtf8(const std::string& in)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "<no iconv>";
    std::string input = in;
    // The callers pass a single byte, and its UTF-8 form fits well within 16 bytes.
    std::string out(16, '\0');
    char* src = input.data();
    size_t srcLeft = input.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return "<invalid>";
    // dstLeft is the unused room, so this keeps only the bytes iconv wrote.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(WebServiceCp1251, EveryByteDecodesLikeGlibcAndEncodesBack)
{
    // Byte 0 is skipped. Every other byte must decode exactly as iconv decodes it and must encode
    // back to itself.
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string one(1, static_cast<char>(byte));
        // The decoder writes this byte as "?". It is not round-tripped, since "?" would encode
        // back to a different byte.
        if (byte == 0x98) {
            EXPECT_EQ(cp1251ToUtf8(one), "?") << "unassigned in the code page";
            continue;
        }
        EXPECT_EQ(cp1251ToUtf8(one), iconvCp1251ToUtf8(one));
        EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(one)), one);
    }
}

TEST(WebServiceCp1251, KnownTextsAndWhatTheCodePageLacks)
{
    const struct {
        std::string utf8;
        std::string cp1251;
    } cases[] = {
        {"Reminder: День рождения", "Reminder: \xC4\xE5\xED\xFC \xF0\xEE\xE6\xE4\xE5\xED\xE8\xFF"},
        {"Ёлка ёж №5 «кавычки» — тире", "\xA8\xEB\xEA\xE0 \xB8\xE6 \xB9" "5 \xAB\xEA\xE0\xE2\xFB\xF7\xEA\xE8\xBB \x97 \xF2\xE8\xF0\xE5"},
        {"", ""},
    };
    // Each pair is checked in both directions, and the empty text must map to the empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251);
        EXPECT_EQ(cp1251ToUtf8(c.cp1251), c.utf8);
    }
    // Each character the code page lacks becomes one "?", whatever its UTF-8 length, so a
    // four-byte emoji also becomes a single "?".
    EXPECT_EQ(utf8ToCp1251("a中b😀c"), "a?b?c");
    EXPECT_EQ(utf8ToCp1251(std::string("a\xD0", 2)), "a?") << "cut multi-byte sequence";
    // Only the lead byte becomes "?"; the byte that failed as a continuation is still read as its
    // own character, giving "(".
    EXPECT_EQ(utf8ToCp1251("\xC3\x28"), "?(") << "bad continuation byte";
    EXPECT_EQ(utf8ToCp1251("\xFF\xFE"), "??");
}

TEST(WebServiceTime, ReadsTheClientsSendTimesAndWritesThemBack)
{
    // Each case holds the input, whether parseServiceTime accepts it, and what formatServiceTime
    // writes back. The hour may have one or two digits and is written without a leading zero.
    // Month and day need two digits, seconds are required, and trailing text is refused. 29
    // February parses only in a leap year.
    const struct {
        const char* text;
        bool valid;
        const char* written;
    } cases[] = {
        {"2025-03-05 7:00:00", true, "2025-03-05 7:00:00"},
        {"2025-03-05 07:00:00", true, "2025-03-05 7:00:00"},
        {"2024-02-29 10:00:00", true, "2024-02-29 10:00:00"},
        {"2025-12-31 23:59:59", true, "2025-12-31 23:59:59"},
        {"1970-01-01 0:00:00", true, "1970-01-01 0:00:00"},
        {"2025-02-29 10:00:00", false, ""},
        {"2025-13-01 10:00:00", false, ""},
        {"2025-03-05 24:00:00", false, ""},
        {"2025-03-05 7:60:00", false, ""},
        {"2025-03-05", false, ""},
        {"05.03.2025 7:00:00", false, ""},
        {"2025-03-05 7:00:00 ", false, ""},
        {"2025-3-5 7:00:00", false, ""},
        {"2025-03-05 7:00", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseServiceTime(c.text);
        // ASSERT ends the whole test on a wrong acceptance, so *parsed is dereferenced only for
        // cases meant to parse.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (parsed) {
            EXPECT_EQ(formatServiceTime(*parsed), c.written);
        }
    }
    // Parsed times are counted in seconds, so midnights one day apart differ by 86400.
    EXPECT_EQ(*parseServiceTime("2025-03-06 0:00:00") - *parseServiceTime("2025-03-05 0:00:00"), 86400);
    EXPECT_EQ(formatServiceDate(*parseServiceTime("2025-03-05 7:00:00")), "2025-03-05");
}

TEST(WebServiceTime, ClockRunsThreeHoursAheadOfUtcAndMovesOnRequest)
{
    ServiceClock clock;
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The tolerance of five seconds covers the time between the two clock readings.
    EXPECT_NEAR(static_cast<double>(clock.now() - utc), 3 * 3600.0, 5.0);
    const auto before = clock.now();
    clock.advance(86400);
    EXPECT_NEAR(static_cast<double>(clock.now() - before), 86400.0, 5.0);
    // The test expects the constructor argument to add to the three-hour lead: -3600 leaves two
    // hours.
    EXPECT_NEAR(static_cast<double>(ServiceClock(-3600).now() - utc), 2 * 3600.0, 5.0);
}

TEST(WebServiceReminderRecords, ReadsRecordsInOrder)
{
    // Records have the form time~text~count~sid|. The second record shows that only the last
    // fields split off, so "Reminder: a~b" keeps its tilde.
    const auto result = parseReminderRecords("2025-03-05 7:00:00~Reminder: Анна~1~|2025-04-01 7:00:00~Reminder: a~b~2~901|");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_EQ(result.records[0].sendAt, *parseServiceTime("2025-03-05 7:00:00"));
    EXPECT_EQ(result.records[0].text, "Reminder: Анна");
    EXPECT_EQ(result.records[0].smsCount, 1);
    // An empty SID field gives no sid.
    EXPECT_FALSE(result.records[0].sid.has_value());
    EXPECT_EQ(result.records[1].text, "Reminder: a~b") << "a tilde inside the text stays in it";
    EXPECT_EQ(result.records[1].smsCount, 2);
    EXPECT_EQ(result.records[1].sid, 901);

    EXPECT_EQ(parseReminderRecords("2025-03-05 7:00:00~Reminder: a~1~").records.size(), 1u)
        << "a missing final bar is forgiven";
    // A non-numeric SID still yields a record, just without a sid.
    EXPECT_FALSE(parseReminderRecords("2025-03-05 7:00:00~Reminder: a~1~ERR:x|").records.at(0).sid.has_value())
        << "a SID that is no number of ours names nothing";
}

TEST(WebServiceReminderRecords, RefusesUnreadableRecords)
{
    // Refused cases: nothing at all, a lone bar, garbage, a missing final field, a date without a
    // time, a count of 0, an empty text, and an empty record after a valid one.
    for (const char* txt : {"", "|", "garbage|", "2025-03-05 7:00:00~Reminder: a~1|", "2025-03-05~Reminder: a~1~|",
                            "2025-03-05 7:00:00~Reminder: a~0~|", "2025-03-05 7:00:00~~1~|",
                            "2025-03-05 7:00:00~Reminder: a~1~||"}) {
        SCOPED_TRACE(txt);
        EXPECT_NE(parseReminderRecords(txt).error, "");
    }
    std::string error;
    EXPECT_FALSE(parseReminderSids("", &error));
    EXPECT_FALSE(parseReminderSids("7|", &error));
    // Of four records, only the numeric SIDs 5 and 7 come back, in order; the empty SID and "x"
    // are skipped.
    EXPECT_EQ(*parseReminderSids("t~a~1~5|t~b~1~|t~c~1~x|t~d~1~7|", &error), (std::vector<std::int64_t>{5, 7}));
}

TEST(WebServiceFieldRules, HidsCountsMoneyAndPhones)
{
    // Five digits, a dash, five digits, and nothing around them.
    EXPECT_TRUE(isValidHid("46600-43981"));
    EXPECT_TRUE(isValidHid("00000-00000"));
    for (const char* bad : {"", "4660-043981", "46600_43981", "46600-4398", "46600-439810", "4660a-43981", " 46600-43981"})
        EXPECT_FALSE(isValidHid(bad)) << bad;

    EXPECT_EQ(parseSmsCount("1"), 1);
    // Leading zeros are accepted. Signs, spaces, fractions and ten digits are refused.
    EXPECT_EQ(parseSmsCount("007"), 7);
    for (const char* bad : {"", "-1", "+1", "1.5", " 1", "1 ", "abc", "1234567890"})
        EXPECT_FALSE(parseSmsCount(bad).has_value()) << bad;

    // Either a dot or a comma separates the fraction. At most two fraction digits are allowed,
    // with digits on both sides and no exponent.
    EXPECT_EQ(parseMoney("75"), 75.0);
    EXPECT_EQ(parseMoney("75.5"), 75.5);
    EXPECT_EQ(parseMoney("75,5"), 75.5);
    EXPECT_EQ(parseMoney("0.75"), 0.75);
    for (const char* bad : {"", "-1", "1.555", ".5", "1.", "abc", "1e3", "1.5.5"})
        EXPECT_FALSE(parseMoney(bad).has_value()) << bad;

    EXPECT_EQ(formatMoney(75.5), "75.5");
    EXPECT_EQ(formatMoney(150), "150");
    EXPECT_EQ(formatMoney(0.75), "0.75");
    // 0.1 + 0.2 is not exactly 0.3 as a double; the expected "0.3" requires formatMoney to round
    // and drop trailing zeros.
    EXPECT_EQ(formatMoney(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatMoneyRussian(1.5), "1,5");

    EXPECT_TRUE(isPhoneNumber("79021234567"));
    EXPECT_FALSE(isPhoneNumber("7"));
    EXPECT_FALSE(isPhoneNumber("7902123456a"));
    // An empty address is accepted, and so is a backtick; a colon or a space is refused.
    EXPECT_TRUE(isAcceptableEmail(""));
    EXPECT_TRUE(isAcceptableEmail("anna`s@example.ru"));
    EXPECT_FALSE(isAcceptableEmail("a:b@example.ru"));
    EXPECT_FALSE(isAcceptableEmail("a b@example.ru"));
}

TEST(WebServiceOptions, ReadsTheCommandLine)
{
    const auto options = parseServiceOptions({"--port", "8080", "--db", "/tmp/x.db", "--latest-version", "3.2017.0101.1",
                                              "--price", "0.75", "--initial-balance", "20", "--clock-offset-seconds",
                                              "-3600", "--sender-interval-ms", "50", "--codes-per-hour", "2",
                                              "--new-accounts-per-minute", "600"});
    ASSERT_EQ(options.error, "");
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.config.databasePath, "/tmp/x.db");
    EXPECT_EQ(options.config.latestVersion, "3.2017.0101.1");
    EXPECT_EQ(options.config.accountDefaults.price, 0.75);
    EXPECT_EQ(options.config.accountDefaults.initialBalance, 20);
    EXPECT_EQ(options.config.clockOffsetSeconds, -3600);
    EXPECT_EQ(options.config.senderInterval, std::chrono::milliseconds(50));
    // No --host was given, so the host is the loopback default.
    EXPECT_EQ(options.config.host, "127.0.0.1");
    EXPECT_EQ(options.config.accountLimits.codesPerHour, 2);
    EXPECT_EQ(options.config.accountLimits.newAccountsPerMinute, 600u);

    // --db alone is enough; the other fields fall back to the defaults checked below.
    const auto defaults = parseServiceOptions({"--db", "x.db"});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.port, 0);
    EXPECT_EQ(defaults.config.latestVersion, "0");
    EXPECT_EQ(defaults.config.accountLimits.codesPerHour, 5);
    EXPECT_EQ(defaults.config.accountLimits.newAccountsPerMinute, 60u);
    EXPECT_EQ(defaults.config.accountLimits.maxInvoiceSms, 100000);
    EXPECT_EQ(defaults.config.accountLimits.maxBalanceSms, 1000000);
    // 1000000 is accepted while 1000001 is refused below, so the balance limit includes its end.
    EXPECT_EQ(parseServiceOptions({"--db", "x", "--initial-balance", "1000000"}).error, "");
    // --help is accepted even without --db.
    EXPECT_TRUE(parseServiceOptions({"--help"}).help);

    // Refused cases: no --db, a missing value, a port outside 0–65535 or not a number, zero or
    // negative limits, a version containing ":" or a space, a host other than loopback, and a
    // stray argument.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--port", "1"},
        {"--db", "x", "--port"},
        {"--db", "x", "--port", "65536"},
        {"--db", "x", "--port", "-1"},
        {"--db", "x", "--port", "80a"},
        {"--db", "x", "--price", "cheap"},
        {"--db", "x", "--initial-balance", "-5"},
        {"--db", "x", "--initial-balance", "1000001"},
        {"--db", "x", "--codes-per-hour", "0"},
        {"--db", "x", "--codes-per-hour", "many"},
        {"--db", "x", "--new-accounts-per-minute", "0"},
        {"--db", "x", "--new-accounts-per-minute", "-1"},
        {"--db", "x", "--latest-version", "3:1"},
        {"--db", "x", "--latest-version", "3 1"},
        {"--db", "x", "--sender-interval-ms", "0"},
        {"--db", "x", "--host", "0.0.0.0"},
        {"--db", "x", "stray"},
    };
    for (const auto& arguments : bad)
        EXPECT_NE(parseServiceOptions(arguments).error, "") << ::testing::PrintToString(arguments);
}

} // namespace
