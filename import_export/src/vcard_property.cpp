/*
 * Splits a vCard property line into an upper-case name, its parameters and the raw value, and
 * turns values into text. parseVCardProperty notes quoted-printable and CHARSET once per line.
 * vCardComponents splits a value at unescaped semicolons. VCardValueDecoder undoes
 * quoted-printable and picks a character set: the line's CHARSET; UTF-8 for quoted-printable bytes
 * that can only be UTF-8 in a Windows-1251 file; or the file's encoding. The decoder keeps a
 * reference to its property, so the property must outlive it.
 */
#include "vcard_property.h"

#include "import_export/quoted_printable.h"
#include "platform/text_file.h"

namespace datelark {

bool VCardProperty::hasParam(QByteArrayView p) const
{
    for (const QByteArray& param : params) {
        // Only an exact match of a whole parameter counts, such as "CELL" or "TYPE=CELL". Callers
        // must pass upper case, because the stored parameters are upper case.
        if (param == p)
            return true;
    }
    return false;
}

QByteArray VCardProperty::paramValue(QByteArrayView key) const
{
    for (const QByteArray& param : params) {
        // The key must be followed by "=": key "PREF" matches "PREF=1" and gives "1", but does not
        // match "PREFX=1". The first match wins.
        if (param.size() > key.size() && param.startsWith(key) && param[key.size()] == '=')
            return param.mid(key.size() + 1);
    }
    return {};
}

std::optional<VCardProperty> parseVCardProperty(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    VCardProperty p;
    // Only the header is upper-cased; the value keeps its letter case.
    const QList<QByteArray> parts = line.first(colon).toByteArray().trimmed().toUpper().split(';');
    p.name = parts.first();
    // A group prefix is dropped: "ITEM1.TEL" gives "TEL".
    const qsizetype dot = p.name.lastIndexOf('.');
    if (dot >= 0)
        p.name = p.name.mid(dot + 1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray& param = parts[i];
        const qsizetype eq = param.indexOf('=');
        // A comma list after "=" is expanded, so "TYPE=CELL,VOICE" gives "TYPE=CELL" and
        // "TYPE=VOICE". A parameter with no "=", or with a comma before it, is kept whole.
        if (eq > 0 && param.indexOf(',') > eq) {
            for (const QByteArray& v : param.mid(eq + 1).split(','))
                p.params.append(param.first(eq + 1) + v);
        } else {
            p.params.append(param);
        }
    }
    // The value is a view into line, so line's bytes must outlive the property.
    p.value = line.sliced(colon + 1);
    // Both "ENCODING=QUOTED-PRINTABLE" and a bare "QUOTED-PRINTABLE" parameter count.
    p.quotedPrintable = p.paramValue("ENCODING") == "QUOTED-PRINTABLE" || p.hasParam("QUOTED-PRINTABLE");
    p.charset = p.paramValue("CHARSET");
    return p;
}

bool headerIsQuotedPrintable(QByteArrayView header)
{
    // A ":" is appended so that the header parses as a line with an empty value.
    const std::optional<VCardProperty> p = parseVCardProperty(header.toByteArray() + ':');
    return p && p->quotedPrintable;
}

QByteArrayView upToColon(QByteArrayView value)
{
    const qsizetype colon = value.indexOf(':');
    return colon < 0 ? value : value.first(colon);
}

QList<QByteArray> vCardComponents(QByteArrayView value)
{
    // Starts with one empty component, so an empty value gives one empty part, and "a;;b" gives
    // "a", "" and "b".
    QList<QByteArray> parts(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // An escaped n becomes a blank. Unknown escapes keep both characters, and a lone
            // backslash at the end is kept.
            if (next == 'n' || next == 'N')
                parts.last().append(' ');
            else if (next == ';' || next == ',' || next == '\\' || next == ':')
                parts.last().append(next);
            else
                parts.last().append(c).append(next);
        } else if (c == ';') {
            parts.append(QByteArray());
        } else {
            parts.last().append(c);
        }
    }
    return parts;
}

VCardValueDecoder::VCardValueDecoder(const VCardProperty& property, ImportedEncoding fileEncoding)
    : m_property(property), m_fileEncoding(fileEncoding)
{
    const QByteArray& charset = property.charset;
    // These names are decoded directly in operator(). Only other names get a QStringDecoder; a
    // name Qt does not know gets none and falls back to the file's encoding.
    if (charset.isEmpty() || charset == "UTF-8" || charset == "UTF8" || charset == "WINDOWS-1251" || charset == "CP1251")
        return;
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid())
        m_named.emplace(std::move(decoder));
}

QString VCardValueDecoder::operator()(QByteArrayView raw)
{
    const bool qp = m_property.quotedPrintable;
    const QByteArray bytes = qp ? decodeQuotedPrintable(raw) : raw.toByteArray();
    const QByteArray& charset = m_property.charset;
    if (charset == "UTF-8" || charset == "UTF8")
        return QString::fromUtf8(bytes);
    if (charset == "WINDOWS-1251" || charset == "CP1251")
        return decodeWindows1251(bytes);
    if (m_named) {
        // The state is reset so that each value decodes on its own instead of continuing the
        // previous one.
        m_named->resetState();
        return (*m_named)(bytes);
    }
    // Quoted-printable bytes without a CHARSET in a Windows-1251 file are read as UTF-8 when they
    // are valid UTF-8 with non-ASCII bytes.
    if (qp && m_fileEncoding == ImportedEncoding::Windows1251 && isUtf8WithNonAscii(bytes))
        return QString::fromUtf8(bytes);
    return decodeImported(bytes, m_fileEncoding);
}

}  // namespace datelark
