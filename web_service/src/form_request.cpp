/*
 * Reads the clients' form fields into UTF-8 and writes answers back in Windows-1251. read takes
 * the fields of a multipart or URL-encoded body and converts each value. answerText and
 * answerError convert UTF-8 text to the code page and set status and content type.
 */
#include "form_request.h"

#include <algorithm>

#include "web_service/cp1251.h"

namespace datelark::web {

std::optional<FormFields> FormFields::read(const httplib::Request& request, std::string* error)
{
    FormFields fields;
    const std::string contentType = request.get_header_value("Content-Type");
    if (request.is_multipart_form_data()) {
        // The first of repeated fields wins, as with URL-encoded ones below.
        for (const auto& [name, item] : request.files)
            fields.values_.emplace(name, cp1251ToUtf8(item.content));
        return fields;
    }
    // rfind at position 0 is a prefix test, so a type with parameters such as ";
    // charset=windows-1251" still matches.
    if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (const auto& [name, value] : request.params)
            fields.values_.emplace(name, cp1251ToUtf8(value));
        return fields;
    }
    *error = contentType.empty() ? "no form data" : "unsupported content type";
    // error is written just before this return, so a caller must pass a non-null pointer.
    return std::nullopt;
}

const std::string* FormFields::find(const std::string& name) const
{
    const auto it = values_.find(name);
    // The pointer refers into this object's storage and holds only while the object lives
    // unchanged.
    return it == values_.end() ? nullptr : &it->second;
}

void answerText(httplib::Response& response, std::string_view utf8)
{
    response.status = 200;
    response.set_content(utf8ToCp1251(utf8), "text/plain; charset=windows-1251");
}

void answerError(httplib::Response& response, int status, std::string_view reason)
{
    std::string body = "ERR:" + std::string(reason);
    // Every "=" in the reason becomes a blank: "bad=value" is sent as "ERR:bad value".
    std::replace(body.begin(), body.end(), '=', ' ');
    response.status = status;
    response.set_content(utf8ToCp1251(body), "text/plain; charset=windows-1251");
}

} // namespace datelark::web
