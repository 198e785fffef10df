/*
 * Serves the client scripts and the payment page over an httplib server: registerOn hands each
 * handler to the server. The form scripts share the Script member-pointer signature over
 * already-parsed FormFields, so route can attach any of them, while the two payment handlers take
 * the raw request. The database and clock are held by reference and must outlive the object, and
 * copying is deleted.
 */
#pragma once

#include <httplib.h>

#include <string>

#include "new_account_gate.h"
#include "web_service/account_limits.h"
#include "web_service/service_database.h"
#include "web_service/service_time.h"

namespace datelark::web {

class FormFields;

// The scripts the clients call and the payment page, bound to one database and clock.
class ServiceScripts final {
public:
    ServiceScripts(ServiceDatabase& database, ServiceClock& clock, std::string latestVersion, AccountLimits limits);
    ServiceScripts(const ServiceScripts&) = delete;
    ServiceScripts& operator=(const ServiceScripts&) = delete;

    void registerOn(httplib::Server& server);

private:
    using Script = void (ServiceScripts::*)(const FormFields&, httplib::Response&);

    // Script is a pointer to one of the member handlers below, so route can bind any of them to a
    // path on the server.
    void route(httplib::Server& server, const std::string& path, Script script);
    // Whether the request names an identity that has no account yet, which the script would make.
    bool makesAccount(const FormFields& fields);

    void queryAccount(const FormFields& fields, httplib::Response& response);
    void queryAccountCs1(const FormFields& fields, httplib::Response& response);
    void queryLastVersion(const FormFields& fields, httplib::Response& response);
    void sendSms(const FormFields& fields, httplib::Response& response);
    void addScheduledSms(const FormFields& fields, httplib::Response& response);
    void deleteScheduledSms(const FormFields& fields, httplib::Response& response);
    void queryMessageStatuses(const FormFields& fields, httplib::Response& response);
    void sendInvoice(const FormFields& fields, httplib::Response& response);
    void updatePhone(const FormFields& fields, httplib::Response& response);

    void showPaymentPage(const httplib::Request& request, httplib::Response& response);
    void confirmPayment(const httplib::Request& request, httplib::Response& response);

    ServiceDatabase& database_;
    ServiceClock& clock_;
    std::string latestVersion_;
    AccountLimits limits_;
    NewAccountGate newAccounts_;
};

} // namespace datelark::web
