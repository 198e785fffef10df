#pragma once

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace datelark {

// One request to a service script: its form fields as parameter lines and its full URL.
struct ServiceRequest {
    QString lines;
    QString url;
};

// Parameter lines in the given order, each "name=value" ended by CR LF. A value never carries a
// line break onto the wire: CR and LF would split it into a forged field, so they are dropped.
QString requestLines(std::initializer_list<std::pair<QString, QString>> fields);

// How this program reaches the service: through the installation's Dll/001.dll (the Control
// Center, the reminder window program, the tray notifier), or through the gadget control's own HTTP
// client. Chosen once at program start, before any request.
enum class RequestTransport { Library, Gadget };
void useRequestTransport(RequestTransport transport);
RequestTransport requestTransport();

// Sends the request through the program's transport; empty when nothing came back, whatever went
// wrong on the way.
QString sendRequest(const ServiceRequest& request);

// A money amount as the service reads it: shortest form, no grouping, "." as decimal point.
QString formatMoney(double amount);

// More SMS than any account could hold: a count or balance beyond it is a fault of the answer, not
// a figure to show.
inline constexpr qint64 kMaxReadableCount = 999'999'999'999;

// A count of SMS in an answer field (a balance, say): a whole decimal number read in 64 bits (an
// optional sign, digits); none when it is unreadable, negative or absurdly large.
std::optional<qint64> readAnswerCount(const QString& field);

// A price field: "." or "," as decimal point; 0 when unreadable.
double readAnswerPrice(const QString& field);

}  // namespace datelark
