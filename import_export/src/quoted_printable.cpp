/*
 * Encodes and decodes quoted-printable bytes. Encoding turns bytes outside printable ASCII, "="
 * and any caller-named bytes into "=XY" with upper-case hex, and keeps lines within 76 characters
 * using "=" soft breaks. Decoding undoes both, accepts hex in either case, and keeps a "=" that
 * starts neither an escape nor a break.
 */
#include "import_export/quoted_printable.h"

namespace datelark {
namespace {

constexpr int kMaxLine = 76;

// Gives the value of one hex digit in either case, or -1. Decoding uses this to tell an escape
// from a stray "=".
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

QByteArray encodeQuotedPrintable(QByteArrayView bytes, QByteArrayView alsoEncoded)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    // Reserves the worst case: every byte as three characters, plus a three-byte soft break for
    // each full line.
    out.reserve(bytes.size() * 3 + bytes.size() / kMaxLine * 3);
    int lineLength = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool last = i + 1 == bytes.size();
        const bool plain = b >= 33 && b <= 126 && b != '=' && !alsoEncoded.contains(char(b));
        // Blanks and tabs stay literal except as the text's last byte, which is written as "=20"
        // or "=09".
        const bool innerBlank = (b == ' ' || b == '\t') && !last;
        const int width = plain || innerBlank ? 1 : 3;
        // Room for the piece and, unless it ends the text, the "=" of a soft break after it.
        if (lineLength + width > kMaxLine - (last ? 0 : 1)) {
            // Example: with 74 characters on the line, a three-character escape that is not last
            // needs 77, which is more than 75, so the break comes first.
            out.append("=\r\n");
            lineLength = 0;
        }
        if (width == 1) {
            out.append(char(b));
        } else {
            out.append('=');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 0x0F]);
        }
        lineLength += width;
    }
    return out;
}

QByteArray decodeQuotedPrintable(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out.append(c);
            continue;
        }
        // Soft line break: "=" followed by optional blanks and a line end.
        qsizetype j = i + 1;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        // A line end after "=" and optional blanks is dropped together with them; CR LF counts as
        // one line end.
        if (j < text.size() && (text[j] == '\r' || text[j] == '\n')) {
            if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n')
                ++j;
            i = j;
            continue;
        }
        // A "=" followed only by blanks up to the end of the text is dropped along with the
        // blanks.
        if (j == text.size() && j > i + 1) {
            i = j - 1;
            continue;
        }
        // Two hex digits give one byte: "=3D" gives the byte 0x3D.
        if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
            continue;
        }
        if (i + 1 == text.size())
            continue;  // a soft break at the very end
        // Any other "=" stays as it is, so "=G1" is kept as "=G1".
        out.append(c);
    }
    return out;
}

}  // namespace datelark
