/*
 * Resolves the service's base URL in a fixed order: the in-process override, then DLK_SERVICE_URL,
 * then the host or www key of the service configuration file. Trailing slashes are removed, and
 * serviceUrl appends the path only when a base was found.
 */
#include "service/service_address.h"

#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/name_value.h"

#include <mutex>

namespace datelark {
namespace {

// Never destroyed: a worker thread may still build a URL while the program exits.
struct UrlOverride {
    std::mutex mutex;
    QString url;
};

UrlOverride& urlOverride()
{
    // Allocated on first use and never freed; a function-local static is initialized once even
    // when several threads arrive first together.
    static auto* instance = new UrlOverride;
    return *instance;
}

QString overrideUrl()
{
    std::lock_guard lock(urlOverride().mutex);
    return urlOverride().url;
}

}  // namespace

void setServiceUrlOverride(const QString& baseUrl)
{
    std::lock_guard lock(urlOverride().mutex);
    urlOverride().url = baseUrl.trimmed();
}

QString serviceBaseUrl(HostForm form)
{
    QString base = overrideUrl();
    // The environment and the file are read again at every call, so a change takes effect on the
    // next URL built.
    if (base.isEmpty())
        base = qEnvironmentVariable("DLK_SERVICE_URL").trimmed();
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
