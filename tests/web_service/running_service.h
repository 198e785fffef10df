#pragma once

#include <QTemporaryDir>

#include <memory>

#include "service_client.h"
#include "web_service/web_service.h"

namespace datelark::test {

// The service in this process on a free loopback port with a database of its own. The sender loop
// runs only once an hour unless a test asks for more, so reminders change state when a test says.
class RunningService final {
public:
    explicit RunningService(web::WebServiceConfig config = defaultConfig());

    static web::WebServiceConfig defaultConfig();

    bool started() const { return started_; }
    web::WebService& service() { return *service_; }
    web::ServiceDatabase& database() { return service_->database(); }
    ServiceClient client() const { return ServiceClient(service_->port()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<web::WebService> service_;
    bool started_ = false;
};

} // namespace datelark::test
