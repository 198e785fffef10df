#pragma once

#include <QString>

namespace datelark {

// Every script of the service lies on one host, which some operations address under its www alias
// and the others under the bare name.
enum class HostForm { Bare, Www };

// Base URL of the service ("http://127.0.0.1:8765", no trailing slash): DLK_SERVICE_URL when set
// (for both forms), else the key "host" (bare) or "www" (www alias) of Config/service.cfg in the
// installation. Empty when not configured.
QString serviceBaseUrl(HostForm form);

// A base URL that wins over DLK_SERVICE_URL and the configuration, for tools and tests that point
// a running process at another service without touching its environment (which worker threads
// read while they connect). Empty text removes it. Thread-safe.
void setServiceUrlOverride(const QString& baseUrl);

// Base URL + path ("/program/dlk/dlk_reg.php"); empty when the service is not configured.
QString serviceUrl(HostForm form, const QString& path);

}  // namespace datelark
