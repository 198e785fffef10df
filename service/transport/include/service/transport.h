#pragma once

#include <QString>

namespace datelark {

// One request to the web service. parameterLines are "name=value" lines, each ended by CR LF (the
// last one too); url is absolute ("http://..."). The request goes through the installation's
// transport library Dll/001.dll, bound by its path. Returns the answer body; empty when there is
// no answer (library or its export missing, network failure, HTTP error status, time-out).
// Thread-safe: worker threads and the UI thread may call it at the same time.
QString SendServiceRequest(const QString& parameterLines, const QString& url);

// The same through the transport library at libraryPath.
QString SendServiceRequestThrough(const QString& libraryPath, const QString& parameterLines, const QString& url);

// What binding a transport library found.
enum class TransportBinding { Bound, LoadError, NoExport };
// Binds (or finds already bound) the library at libraryPath. A library that does not load is
// tried again next time; a loaded one stays loaded for the life of the process.
TransportBinding bindTransportLibrary(const QString& libraryPath);

}  // namespace datelark
