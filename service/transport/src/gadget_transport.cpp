/*
 * Gives the gadget its PostRequest on the shared wire code: each QString is viewed as UTF-16 in
 * place, a parameter text of only empty lines answers at once, and otherwise sendForm runs with
 * the gadget's fixed client style and the reply is cut at its first NUL.
 */
#include "service/gadget_transport.h"

#include "service/answer_split.h"
#include "transport_core/form_post.h"

#include <algorithm>

namespace {

const datelark::wire::ClientStyle& gadgetStyle()
{
    static const datelark::wire::ClientStyle style{
        true, "text/html, */*", "Mozilla/3.0 (compatible; Indy Library)", true};
    return style;
}

std::u16string_view viewOf(const QString& text)
{
    // The view points into the QString's own storage, so it stays valid only while that string
    // lives unchanged; here every view is used within the one call.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

bool PostRequest(const QString& proxyLines, const QString& parameterLines, const QString& url, QString& answer)
{
    answer.clear();
    try {
        const auto lines = datelark::wire::textLines(viewOf(parameterLines));
        // No lines at all, or only empty ones, count as a clear text: "" and "\r\n\r\n" both send
        // nothing.
        if (std::all_of(lines.begin(), lines.end(), [](std::u16string_view line) { return line.empty(); })) {
            answer = QStringLiteral("inStr is clear");
            return true;
        }
        const auto reply = datelark::wire::sendForm(viewOf(proxyLines), viewOf(parameterLines), viewOf(url), gadgetStyle());
        if (!reply)
            return false;
        answer = datelark::AnswerUpToNul(QString::fromStdU16String(*reply));
        return true;
    } catch (...) {
        // Out of memory on the way is a failed request like any other.
        answer.clear();
        return false;
    }
}
