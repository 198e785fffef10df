#pragma once

#include <string>
#include <utility>
#include <vector>

// A real HTTP client for the service tests, on libcurl like the suite's transport: multipart
// form-data over HTTP/1.0, field values converted to Windows-1251, answers back from it.
namespace datelark::test {

using Fields = std::vector<std::pair<std::string, std::string>>; // UTF-8 values

struct Reply {
    bool transportOk = false; // false when curl could not complete the exchange
    long status = 0;
    std::string body;          // as received
    std::string text() const;  // body decoded from Windows-1251 to UTF-8
};

class ServiceClient final {
public:
    explicit ServiceClient(int port);

    Reply post(const std::string& path, const Fields& fields) const;
    // The same fields URL-encoded instead of multipart.
    Reply postUrlEncoded(const std::string& path, const Fields& fields) const;
    // A hand-made body with its own content type.
    Reply postRaw(const std::string& path, const std::string& contentType, const std::string& body) const;
    Reply get(const std::string& pathAndQuery) const;

private:
    std::string url(const std::string& path) const;
    int port_;
};

// Tells the service the account's confirmed phone (10 digits), as the Control Center does once the
// user has typed the code: reminders go only to it. True when the service took it.
bool confirmPhone(const ServiceClient& client, const std::string& hid, const std::string& phone = "9021234567");

} // namespace datelark::test
