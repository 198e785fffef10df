#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace datelark {

// Quoted-printable of RFC 2045 as address books use it in vCard 2.1 files.

// Printable ASCII stands for itself, every other byte (and each byte of `alsoEncoded`) becomes
// "=XX"; a blank or tab at the end is encoded so that no reader trims it away. Lines of more than
// 76 characters are broken by soft line breaks ("=" CR LF), never inside an "=XX".
QByteArray encodeQuotedPrintable(QByteArrayView bytes, QByteArrayView alsoEncoded = {});

// Decodes "=XX" and drops soft line breaks; an "=" not followed by two hexadecimal digits stays as
// it is (hand-written files hold them).
QByteArray decodeQuotedPrintable(QByteArrayView text);

}  // namespace datelark
