#pragma once

#include <httplib.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The wire edge of the service: form fields in (Windows-1251 → UTF-8) and plain-text answers out
// (UTF-8 → Windows-1251). No other code converts between the two.
namespace datelark::web {

class FormFields final {
public:
    // Multipart form-data or URL-encoded fields of a POST. Nothing when the body is of neither
    // kind; error then says why.
    static std::optional<FormFields> read(const httplib::Request& request, std::string* error);

    // The decoded value, or nothing when the field was not sent.
    const std::string* find(const std::string& name) const;

private:
    std::map<std::string, std::string> values_;
};

// A successful answer, sent in Windows-1251.
void answerText(httplib::Response& response, std::string_view utf8);

// A refusal: the HTTP status and "ERR:" + reason. The reason has no "=" and no answer tag, so a
// client that reads the body anyway still sees a failure.
void answerError(httplib::Response& response, int status, std::string_view reason);

} // namespace datelark::web
