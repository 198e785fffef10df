/*
 * Starts the service on a system-chosen port with its database in the object's temporary
 * directory, replacing any given path, and records whether the start succeeded.
 */
#include "running_service.h"

namespace datelark::test {

web::WebServiceConfig RunningService::defaultConfig()
{
    web::WebServiceConfig config;
    config.senderInterval = std::chrono::hours(1);
    return config;
}

RunningService::RunningService(web::WebServiceConfig config)
{
    config.databasePath = dir_.filePath(QStringLiteral("service.db")).toStdString();
    service_ = std::make_unique<web::WebService>(std::move(config));
    started_ = service_->start(0).error == web::StartError::None;
}

} // namespace datelark::test
