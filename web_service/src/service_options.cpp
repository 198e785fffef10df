/*
 * Turns the service's command-line arguments into a ServiceOptions value and supplies the usage
 * text shown for --help. Arguments are read as name/value pairs from left to right. Each
 * recognised value is checked and stored in the options or their config, and the first bad or
 * unknown argument stops parsing with a message in options.error. A repeated name overwrites the
 * earlier value, and a non-empty --db is required once all pairs are read.
 */
#include "web_service/service_options.h"

#include <charconv>

#include "web_service/field_rules.h"

namespace datelark::web {
namespace {

template <typename Number>
bool readNumber(const std::string& text, Number& value)
{
    // from_chars takes no leading blanks or '+' and fails when the number does not fit in Number,
    // so " 12", "+12" and an out-of-range value are all refused.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end-pointer test rejects trailing text: "12x" parses 12 but stops before 'x', so the
    // whole text counts as not a number.
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// The version goes out as a field of ":"-separated answers read by a blank-splitting reader.
bool isVersionText(const std::string& text)
{
    // An empty text and a text over 64 characters are both refused.
    if (text.empty() || text.size() > 64)
        return false;
    for (const char c : text) {
        // This refuses the answer separators ':', '|' and '~', blanks and control bytes (anything
        // up to space), DEL and every non-ASCII byte. So "1.07.5" passes and "1.0 beta" fails.
        if (c == ':' || c == '|' || c == '~' || static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    }
    return true;
}

} // namespace

std::string serviceUsage()
{
    return "Usage: dlk_service --db FILE [--port PORT] [options]\n"
           "Reference web service for Datelark, listening on 127.0.0.1 only.\n"
           "\n"
           "  --db FILE                    SQLite database, created on first start\n"
           "  --port PORT                  port to listen on; 0 (default) picks a free one\n"
           "  --latest-version V           version offered to the Control Center (default 0: none)\n"
           "  --price RUBLES               price of one SMS for new accounts (default 1.5)\n"
           "  --initial-balance SMS        balance of new accounts (default 0, at most 1000000)\n"
           "  --clock-offset-seconds N     move the service clock (UTC+3) by N seconds\n"
           "  --sender-interval-ms N       how often queued reminders are checked (default 1000)\n"
           "  --codes-per-hour N           confirmation codes per account and per phone (default 5)\n"
           "  --new-accounts-per-minute N  accounts one client address may make (default 60)\n"
           "  --help                       show this text\n"
           "\n"
           "Once listening it prints \"listening on 127.0.0.1:PORT\". Stops on SIGTERM or SIGINT.\n"
           "Exit codes: 0 stopped, 1 bad arguments, 2 cannot listen (port busy), 3 cannot open the database.\n";
}

ServiceOptions parseServiceOptions(const std::vector<std::string>& arguments)
{
    ServiceOptions options;
    bool haveDatabase = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Help wins only when it is reached before an error: with "--port x --help", the port
        // error returns first.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return options;
        }
        // A lone last argument has no value. "--db" at the end gives "missing value for --db",
        // while "foo" at the end gives "unknown argument foo".
        if (i + 1 >= arguments.size()) {
            options.error = name.rfind("--", 0) == 0 ? "missing value for " + name : "unknown argument " + name;
            return options;
        }
        // The next argument is always taken as the value, even if it looks like an option, so
        // "--db --port" stores "--port" as the database path.
        const std::string& value = arguments[++i];
        if (name == "--db") {
            options.config.databasePath = value;
            haveDatabase = !value.empty();
        } else if (name == "--port") {
            // The number is parsed straight into the options, and the range is checked after it
            // has been read.
            if (!readNumber(value, options.port) || options.port < 0 || options.port > 65535) {
                options.error = "--port needs a number from 0 to 65535";
                return options;
            }
        } else if (name == "--latest-version") {
            if (!isVersionText(value)) {
                options.error = "--latest-version needs a version text without blanks or \":\"";
                return options;
            }
            options.config.latestVersion = value;
        } else if (name == "--price") {
            const auto price = parseMoney(value);
            if (!price) {
                options.error = "--price needs an amount in rubles such as 1.5";
                return options;
            }
            options.config.accountDefaults.price = *price;
        } else if (name == "--initial-balance") {
            const auto balance = parseSmsCount(value);
            // The cap is read from the config as it stands when this argument is met, so the
            // default limit applies.
            if (!balance || *balance > options.config.accountLimits.maxBalanceSms) {
                options.error = "--initial-balance needs a whole number of SMS up to "
                    + std::to_string(options.config.accountLimits.maxBalanceSms);
                return options;
            }
            options.config.accountDefaults.initialBalance = *balance;
        } else if (name == "--clock-offset-seconds") {
            // A negative offset is accepted, since from_chars reads a leading '-'.
            if (!readNumber(value, options.config.clockOffsetSeconds)) {
                options.error = "--clock-offset-seconds needs a whole number";
                return options;
            }
        } else if (name == "--sender-interval-ms") {
            long long ms = 0;
            // This reads into a long long first and then bounds the value between 10 ms and
            // 3600000 ms, which is one hour.
            if (!readNumber(value, ms) || ms < 10 || ms > 3600000) {
                options.error = "--sender-interval-ms needs a number from 10 to 3600000";
                return options;
            }
            options.config.senderInterval = std::chrono::milliseconds(ms);
        } else if (name == "--codes-per-hour") {
            if (!readNumber(value, options.config.accountLimits.codesPerHour)
                || options.config.accountLimits.codesPerHour < 1) {
                options.error = "--codes-per-hour needs a number of 1 or more";
                return options;
            }
        } else if (name == "--new-accounts-per-minute") {
            if (!readNumber(value, options.config.accountLimits.newAccountsPerMinute)
                || options.config.accountLimits.newAccountsPerMinute < 1) {
                options.error = "--new-accounts-per-minute needs a number of 1 or more";
                return options;
            }
        } else {
            options.error = "unknown argument " + name;
            return options;
        }
    }
    // This check runs only after the loop, so --db may appear anywhere. An empty path counts as
    // missing, because the --db branch sets haveDatabase only for a non-empty value.
    if (!haveDatabase)
        options.error = "--db FILE is required";
    return options;
}

} // namespace datelark::web
