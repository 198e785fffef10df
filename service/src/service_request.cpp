/*
 * Holds the shared pieces of every service request: which transport sends it, how parameter lines
 * are written, and how counts and prices are read from answers. sendRequest turns any transport
 * failure or exception into an empty answer, which callers read as failure.
 */
#include "service/service_request.h"

#include "service/gadget_transport.h"
#include "service/transport.h"

#include <QLocale>

#include <atomic>
#include <cmath>

namespace datelark {

namespace {
// Process-wide choice, atomic so worker threads can read it while the user-interface thread
// changes it.
std::atomic<RequestTransport> currentTransport{RequestTransport::Library};
}  // namespace

void useRequestTransport(RequestTransport transport)
{
    currentTransport.store(transport);
}

RequestTransport requestTransport()
{
    return currentTransport.load();
}

// Each field becomes one "name=value\r\n" line. Line breaks are removed from values so a value can
// never start a new field: {"txt", "a\nb"} gives "txt=ab\r\n".
QString requestLines(std::initializer_list<std::pair<QString, QString>> fields)
{
    QString text;
    for (const auto& [name, value] : fields) {
        QString clean = value;
        clean.remove(u'\r');
        clean.remove(u'\n');
        text += name + u'=' + clean + QStringLiteral("\r\n");
    }
    return text;
}

// Both transports answer with an empty string on failure, and the catch gives the same empty
// result for exceptions.
QString sendRequest(const ServiceRequest& request)
{
    try {
        if (requestTransport() == RequestTransport::Library)
            return SendServiceRequest(request.lines, request.url);
        QString answer;
        if (!PostRequest(QString(), request.lines, request.url, answer))
            return {};
        return answer;
    } catch (...) {
        return {};
    }
}

QString formatMoney(double amount)
{
    // Fifteen significant digits drop the binary noise of a product such as 3 x 0.1; the C locale
    // of QString::number writes the point.
    return QString::number(amount, 'g', 15);
}

std::optional<qint64> readAnswerCount(const QString& field)
{
    bool ok = false;
    const qint64 value = field.toLongLong(&ok, 10);
    // Non-numeric, negative or over-limit fields all read as no count, never as zero.
    if (!ok || value < 0 || value > kMaxReadableCount)
        return std::nullopt;
    return value;
}

// A comma is taken as the decimal point, so "1,5" reads as 1.5; "1.2,3" has two points and reads
// as 0, as does any unparsable or infinite value.
double readAnswerPrice(const QString& field)
{
    QString text = field;
    text.replace(u',', u'.');
    if (text.count(u'.') > 1)
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return value;
}

}  // namespace datelark
