#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one implementation of the service request on the wire: a multipart form POST through
// libcurl. It is compiled into both the transport library Dll/001.dll (which must stay free of
// Qt) and the programs' own transport, so it speaks std::string and std::u16string only.
namespace datelark::wire {

// Name and value as sent: Windows-1251 bytes.
struct FormField {
    std::string name;
    std::string value;
};

struct ProxySettings {
    std::string host;
    long port = 0;
    std::string user;
    std::string password;
};

// Every request ends: a server that never answers cannot hold a worker thread forever.
struct Limits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 60'000;
};
// The defaults, or the positive whole numbers of milliseconds in DLK_TRANSPORT_CONNECT_TIMEOUT_MS
// and DLK_TRANSPORT_TOTAL_TIMEOUT_MS (tests shorten them).
Limits limitsFromEnvironment();

// What sets one client apart from another on the wire.
struct ClientStyle {
    bool http10 = false;
    std::string accept;     // empty: libcurl's own
    std::string userAgent;  // empty: none sent
    bool cookies = false;   // keep cookies for the one request (they matter only across redirects)
};

// An answer larger than this is no answer of the service: the request fails.
inline constexpr std::size_t kMaxAnswerBytes = 16u << 20;

struct PostResult {
    bool ok = false;  // false: no connection, time-out, an HTTP status outside 2xx, a reply too large
    std::string body;
};

PostResult postForm(const std::string& url, const std::vector<FormField>& fields,
    const std::optional<ProxySettings>& proxy, const ClientStyle& style, const Limits& limits);

// Lines of a text: CR LF, LF and CR end a line; a break at the very end adds no empty line.
std::vector<std::u16string_view> textLines(std::u16string_view text);

// One field per non-empty line: the name is the text before the first "=", the value the rest
// (which may hold "=" itself); a line without "=" is a name with an empty value.
std::vector<FormField> formFields(std::u16string_view parameterLines);

enum class ProxyState { None, Set, Invalid };
struct ProxyChoice {
    ProxyState state = ProxyState::None;
    ProxySettings settings;
};
// Exactly four lines (host, port, user, password) set a proxy; any other count means none.
// Four lines whose port is not a number from 1 to 65535 are Invalid: the request fails.
ProxyChoice proxyFromLines(std::u16string_view proxyLines);

std::string utf8From(std::u16string_view text);

// The whole request from the four texts of the call contract: the decoded answer, or nothing.
std::optional<std::u16string> sendForm(std::u16string_view proxyLines, std::u16string_view parameterLines,
    std::u16string_view url, const ClientStyle& style);

}  // namespace datelark::wire
