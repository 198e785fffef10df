/*
 * Sends real HTTP requests to a service on the loopback address through libcurl. Each public
 * method builds a fresh easy handle with makeEasy, which routes the answer into a local string
 * through collect. perform then runs the handle and moves that string into a Reply. post sends
 * multipart fields converted to Windows-1251, postUrlEncoded builds an escaped form and hands it
 * to postRaw, and get sends no body. The handle, MIME part and header list of a call are freed
 * when the call ends; only the one-time global libcurl setup is shared between calls.
 */
#include "service_client.h"

#include <curl/curl.h>

#include <memory>

#include "web_service/cp1251.h"

namespace datelark::test {
namespace {

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// libcurl write callback: target is the std::string given as CURLOPT_WRITEDATA. Returning the full
// size * count tells curl every byte was taken; a smaller return would make curl abort the
// transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

Easy makeEasy(const std::string& url, std::string* body)
{
    // A function-local static runs curl_global_init once, before the first handle, and C++11 makes
    // that first run thread-safe. The result is not checked.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    Easy easy(curl_easy_init(), &curl_easy_cleanup);
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    // "*" exempts every host from proxying, so proxy variables in the environment cannot divert
    // requests meant for 127.0.0.1.
    curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
    // A hung service then fails one request after 30 seconds instead of stalling the whole test
    // run.
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
    // The string must outlive curl_easy_perform; every caller passes a local that lives until
    // perform returns.
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, body);
    return easy;
}

// body is the string the write callback of easy fills.
Reply perform(CURL* easy, std::string& body)
{
    Reply reply;
    reply.transportOk = curl_easy_perform(easy) == CURLE_OK;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    // Moving leaves the caller's string empty; the Reply now owns what collect gathered.
    reply.body = std::move(body);
    return reply;
}

} // namespace

std::string Reply::text() const { return web::cp1251ToUtf8(body); }

ServiceClient::ServiceClient(int port) : port_(port) {}

std::string ServiceClient::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

Reply ServiceClient::post(const std::string& path, const Fields& fields) const
{
    std::string body;
    Easy easy = makeEasy(url(path), &body);
    curl_mime* mime = curl_mime_init(easy.get());
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, name.c_str());
        const std::string encoded = web::utf8ToCp1251(value);
        // curl_mime_data copies the bytes, so encoded may go out of scope at the end of the
        // iteration.
        curl_mime_data(part, encoded.data(), encoded.size());
    }
    curl_easy_setopt(easy.get(), CURLOPT_MIMEPOST, mime);
    Reply reply = perform(easy.get(), body);
    // The MIME structure is freed only after perform, because the handle reads it during the
    // transfer.
    curl_mime_free(mime);
    return reply;
}

Reply ServiceClient::postUrlEncoded(const std::string& path, const Fields& fields) const
{
    std::string form;
    // This handle is never performed; it exists only because curl_easy_escape takes a handle.
    Easy probe(curl_easy_init(), &curl_easy_cleanup);
    for (const auto& [name, value] : fields) {
        const std::string encoded = web::utf8ToCp1251(value);
        // Escaping runs on the Windows-1251 bytes, so each non-ASCII character becomes a single
        // %XX. Names are appended unescaped.
        char* escaped = curl_easy_escape(probe.get(), encoded.data(), static_cast<int>(encoded.size()));
        // "&" goes only between pairs; an empty field list gives an empty body.
        form += (form.empty() ? "" : "&") + name + "=" + escaped;
        curl_free(escaped);
    }
    return postRaw(path, "application/x-www-form-urlencoded", form);
}

Reply ServiceClient::postRaw(const std::string& path, const std::string& contentType, const std::string& body) const
{
    std::string answer;
    Easy easy = makeEasy(url(path), &answer);
    // The list must stay alive through perform, and it is freed after perform returns.
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.data());
    // With an explicit size, curl does not call strlen, so the body may contain zero bytes.
    // CURLOPT_POSTFIELDS does not copy, so body must live until perform returns.
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Reply reply = perform(easy.get(), answer);
    curl_slist_free_all(headers);
    return reply;
}

bool confirmPhone(const ServiceClient& client, const std::string& hid, const std::string& phone)
{
    // Only status 200 counts as success. A transport failure leaves status at 0 or some other
    // non-200 code, so it yields false.
    return client.post("/program/dlk/dlk_update_phone.php", {{"hid", hid}, {"login", phone}}).status == 200;
}

Reply ServiceClient::get(const std::string& pathAndQuery) const
{
    std::string answer;
    Easy easy = makeEasy(url(pathAndQuery), &answer);
    Reply reply = perform(easy.get(), answer);
    return reply;
}

} // namespace datelark::test
