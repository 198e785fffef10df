/*
 * Tells the service the confirmed phone for this installation by posting the hid, with the phone
 * as login, to the www host. UpdatePhone discards the answer, so its caller never learns whether
 * the update arrived.
 */
#include "service/update_phone.h"

#include "service/client_identity.h"
#include "service/service_address.h"
#include "service/service_paths.h"

namespace datelark {

ServiceRequest updatePhoneRequest(const QString& hid, const QString& confirmedPhone)
{
    return {requestLines({{QStringLiteral("hid"), hid}, {QStringLiteral("login"), confirmedPhone}}),
            serviceUrl(HostForm::Www, kUpdatePhonePath)};
}

}  // namespace datelark

void UpdatePhone(const QString& confirmedPhone)
{
    using namespace datelark;
    sendRequest(updatePhoneRequest(GetHid(), confirmedPhone));
}
