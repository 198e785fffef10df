#pragma once

#include <QString>

// The gadget control's own transport: the same request as Dll/001.dll, with the gadget's client
// settings (HTTP/1.0, Accept "text/html, */*", its user agent, a proxy only from exactly four
// proxy lines). Returns false on any failure, answer left empty; true with the answer otherwise.
// An empty parameter text sends nothing and answers "inStr is clear". Throws nothing.
bool PostRequest(const QString& proxyLines, const QString& parameterLines, const QString& url, QString& answer);
