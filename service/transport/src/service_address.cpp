#include "service/service_address.h"

#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/name_value.h"

namespace datelark {

QString serviceBaseUrl(HostForm form)
{
    QString base = qEnvironmentVariable("DLK_SERVICE_URL").trimmed();
    if (base.isEmpty()) {
        const QString key = form == HostForm::Bare ? QStringLiteral("host") : QStringLiteral("www");
        base = readValue(InstallDir::file(kServiceConfigFile), key).trimmed();
    }
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString serviceUrl(HostForm form, const QString& path)
{
    const QString base = serviceBaseUrl(form);
    if (base.isEmpty())
        return {};
    return base + path;
}

}  // namespace datelark
