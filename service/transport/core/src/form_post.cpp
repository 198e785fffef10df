/*
 * Sends a service request as a multipart form POST through libcurl and returns the answer text.
 * sendForm is the entry point. It reads proxy settings from four lines, turns "name=value" lines
 * into Windows-1251 form fields, converts the URL to UTF-8, posts with timeouts from the
 * environment and decodes the body from Windows-1251. postForm owns each libcurl object through a
 * unique_ptr, so every early return frees what was made. A failure, an oversized answer or a
 * non-2xx status all give an empty result.
 */
#include "transport_core/form_post.h"

#include "platform/windows1251.h"

#include <curl/curl.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace datelark::wire {
namespace {

void initCurlOnce()
{
    // curl_global_init must run before any handle and is not thread-safe; call_once runs it once
    // even when several workers post at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The whole variable must be a positive number: "1500" is taken, while "1500ms", "0" and "-5" fall
// back to the default.
long positiveMilliseconds(const char* variable, long fallback)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return fallback;
    long value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [last, error] = std::from_chars(text, end, value);
    if (error != std::errc() || last != end || value <= 0)
        return fallback;
    return value;
}

// One deleter covers all three libcurl types through overloads.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

struct Sink {
    std::string body;
    bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<Sink*>(userData);
    const size_t bytes = size * count;
    // Returning fewer bytes than were given makes libcurl stop the transfer; tooLarge tells this
    // apart from other errors.
    if (sink->body.size() + bytes > kMaxAnswerBytes) {
        sink->tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    sink->body.append(data, bytes);
    return bytes;
}

bool isBlankOrControl(char16_t c)
{
    // Counts spaces and every control character as blank.
    return c <= u' ';
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<long> portNumber(std::u16string_view line)
{
    const std::u16string_view digits = trimmed(line);
    // At most five digits keeps the running value small before the range check: " 8080 " gives
    // 8080, while "0" and "70000" give nothing.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    long port = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c - u'0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

Limits limitsFromEnvironment()
{
    const Limits defaults;
    return Limits{positiveMilliseconds("DLK_TRANSPORT_CONNECT_TIMEOUT_MS", defaults.connectTimeoutMs),
        positiveMilliseconds("DLK_TRANSPORT_TOTAL_TIMEOUT_MS", defaults.totalTimeoutMs)};
}

PostResult postForm(const std::string& url, const std::vector<FormField>& fields,
    const std::optional<ProxySettings>& proxy, const ClientStyle& style, const Limits& limits)
{
    initCurlOnce();
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl)
        return {};
    CURL* handle = curl.get();

    // The MIME body and the header list are declared after the easy handle, so they are destroyed
    // first, while the handle that uses them still exists.
    CurlPtr<curl_mime> mime(curl_mime_init(handle));
    if (!mime)
        return {};
    for (const FormField& field : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        if (!part || curl_mime_name(part, field.name.c_str()) != CURLE_OK
            || curl_mime_data(part, field.value.data(), field.value.size()) != CURLE_OK)
            return {};
    }

    // No "Expect: 100-continue" round trip before larger bodies.
    CurlPtr<curl_slist> headerList(curl_slist_append(nullptr, "Expect:"));
    if (!headerList)
        return {};
    if (!style.accept.empty() && !curl_slist_append(headerList.get(), ("Accept: " + style.accept).c_str()))
        return {};

    Sink sink;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, for redirects as well.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    // Stops libcurl from using signals, which it needs when posting from worker threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION,
        style.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (!style.userAgent.empty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, style.userAgent.c_str());
    // An empty cookie file turns on the cookie engine without reading a file, so cookies only live
    // for this one handle.
    if (style.cookies)
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
    if (proxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy->host.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYPORT, proxy->port);
        curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        // Every host goes through the proxy the caller named, whatever no_proxy says.
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
        if (!proxy->user.empty() || !proxy->password.empty()) {
            curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxy->user.c_str());
            curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxy->password.c_str());
            curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }
    } else {
        // No proxy means none: not one from the http_proxy environment variables either.
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
    }

    // tooLarge is checked as well, because an aborted oversized answer leaves a partial body.
    if (curl_easy_perform(handle) != CURLE_OK || sink.tooLarge)
        return {};
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return {};
    return PostResult{true, std::move(sink.body)};
}

// A CR, an LF or a CRLF each end one line. Empty lines are kept, and a trailing break adds no
// empty line: u"a\r\n\nb" gives "a", "" and "b".
std::vector<std::u16string_view> textLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<FormField> formFields(std::u16string_view parameterLines)
{
    std::vector<FormField> fields;
    // Empty lines are skipped. A line without '=' becomes a name with an empty value. The split is
    // at the first '=', so "txt=a=b" sends "a=b".
    for (const std::u16string_view line : textLines(parameterLines)) {
        if (line.empty())
            continue;
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos)
            fields.push_back({encodeWindows1251Bytes(line), {}});
        else
            fields.push_back({encodeWindows1251Bytes(line.substr(0, equals)),
                encodeWindows1251Bytes(line.substr(equals + 1))});
    }
    return fields;
}

ProxyChoice proxyFromLines(std::u16string_view proxyLines)
{
    const std::vector<std::u16string_view> lines = textLines(proxyLines);
    // Exactly four lines are expected: host, port, user and password. Any other count returns the
    // default choice, which sendForm posts without a proxy.
    if (lines.size() != 4)
        return {};
    const std::optional<long> port = portNumber(lines[1]);
    const std::u16string_view host = trimmed(lines[0]);
    // A bad host or port makes the choice Invalid, and sendForm then refuses to send at all.
    if (!port || host.empty())
        return {ProxyState::Invalid, {}};
    return {ProxyState::Set, ProxySettings{utf8From(host), *port, utf8From(lines[2]), utf8From(lines[3])}};
}

// Surrogate pairs are joined and lone surrogates become U+FFFD. U+0416 is written as the two bytes
// 0xD0 0x96.
std::string utf8From(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

std::optional<std::u16string> sendForm(std::u16string_view proxyLines, std::u16string_view parameterLines,
    std::u16string_view url, const ClientStyle& style)
{
    const ProxyChoice proxy = proxyFromLines(proxyLines);
    // A blank URL is rejected before libcurl sees it, and an empty optional is the only failure
    // result callers get.
    if (proxy.state == ProxyState::Invalid || trimmed(url).empty())
        return std::nullopt;
    const PostResult result = postForm(utf8From(trimmed(url)), formFields(parameterLines),
        proxy.state == ProxyState::Set ? std::optional(proxy.settings) : std::nullopt, style,
        limitsFromEnvironment());
    if (!result.ok)
        return std::nullopt;
    return decodeWindows1251Bytes(result.body);
}

}  // namespace datelark::wire
