#include "service/transport.h"

#include "platform/bstr_qstring.h"
#include "platform/install_dir.h"
#include "service/answer_split.h"
#include "settings/install_paths.h"
#include "transport_core/library_contract.h"

#include <QFile>
#include <QHash>

#include <dlfcn.h>

#include <mutex>

namespace datelark {
namespace {

// Libraries bound so far, by path: the entry point, or null for a library without the export.
// Loaded libraries are never unloaded, so their entry points stay valid for the process's life.
struct BindingCache {
    std::mutex mutex;
    QHash<QString, SendRequestFunction> entries;
};

// Never destroyed: a worker thread may still be sending while the program exits.
BindingCache& bindingCache()
{
    static auto* cache = new BindingCache;
    return *cache;
}

struct Bound {
    TransportBinding binding = TransportBinding::LoadError;
    SendRequestFunction entry = nullptr;
};

Bound bind(const QString& libraryPath)
{
    BindingCache& cache = bindingCache();
    std::lock_guard lock(cache.mutex);
    if (const auto known = cache.entries.constFind(libraryPath); known != cache.entries.constEnd())
        return {known.value() ? TransportBinding::Bound : TransportBinding::NoExport, known.value()};
    if (libraryPath.isEmpty())
        return {};
    void* handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {};
    auto entry = reinterpret_cast<SendRequestFunction>(dlsym(handle, kSendRequestExport));
    cache.entries.insert(libraryPath, entry);
    return {entry ? TransportBinding::Bound : TransportBinding::NoExport, entry};
}

}  // namespace

TransportBinding bindTransportLibrary(const QString& libraryPath)
{
    return bind(libraryPath).binding;
}

QString SendServiceRequestThrough(const QString& libraryPath, const QString& parameterLines, const QString& url)
{
    const Bound bound = bind(libraryPath);
    if (bound.binding != TransportBinding::Bound)
        return {};
    const OwnedBStr proxy = toBStr(QString());
    const OwnedBStr params = toBStr(parameterLines);
    const OwnedBStr address = toBStr(url);
    OwnedBStr answer;
    bound.entry(answer.out(), proxy.get(), params.get(), address.get());
    return AnswerUpToNul(fromBStr(answer.get()));
}

QString SendServiceRequest(const QString& parameterLines, const QString& url)
{
    return SendServiceRequestThrough(InstallDir::file(kTransportLibrary), parameterLines, url);
}

}  // namespace datelark
