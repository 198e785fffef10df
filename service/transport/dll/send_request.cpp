// Dll/001.dll: the transport library that the Control Center, the reminder window program and
// the tray notifier load by path. Plain C++, libcurl and the length-prefixed strings; no Qt.
#include "platform/bstr.h"
#include "transport_core/form_post.h"
#include "transport_core/library_contract.h"

namespace {

const datelark::wire::ClientStyle& libraryStyle()
{
    static const datelark::wire::ClientStyle style{false, {}, "Datelark-Transport/3.2016", false};
    return style;
}

}  // namespace

extern "C" DLK_EXPORT void DLK_STDCALL SendRequest(
    datelark::BStr* answer, datelark::BStr proxy, datelark::BStr params, datelark::BStr url)
{
    if (!answer)
        return;
    try {
        const auto reply = datelark::wire::sendForm(
            datelark::bstrView(proxy), datelark::bstrView(params), datelark::bstrView(url), libraryStyle());
        if (reply && !reply->empty())
            *answer = datelark::allocBStr(*reply);
    } catch (...) {
        // Nothing may cross the library boundary: out of memory is simply no answer.
    }
}
