#pragma once

#include "import_export/imported_text.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace datelark {

// One property line of a card, its parameters split off: "item1.TEL;TYPE=CELL:+7 900" gives the
// name TEL, the parameters TYPE=CELL and the value +7 900. What the values need of the parameters
// is looked up once per line: a card's line may carry any number of them.
struct VCardProperty {
    QByteArray name;           // upper case, without a group prefix
    QList<QByteArray> params;  // upper case; TYPE=CELL,VOICE stands as TYPE=CELL and TYPE=VOICE
    QByteArrayView value;      // everything after the first ":"
    bool quotedPrintable = false;
    QByteArray charset;        // empty when the line names none

    bool hasParam(QByteArrayView p) const;
    QByteArray paramValue(QByteArrayView key) const;
};

// Nothing when the line has no ":".
std::optional<VCardProperty> parseVCardProperty(QByteArrayView line);

// Whether the header of a line (the text before its first ":") asks for quoted-printable values.
bool headerIsQuotedPrintable(QByteArrayView header);

// The value up to the next ":" (a second colon ends a value in the files of old address books).
QByteArrayView upToColon(QByteArrayView value);

// Splits at ";" that no backslash escapes, and resolves the escapes of vCard 3.0 and later.
QList<QByteArray> vCardComponents(QByteArrayView value);

// The characters of a line's values: its CHARSET when it names one, else the file's encoding;
// quoted-printable bytes without a CHARSET are UTF-8 when they can only be UTF-8.
class VCardValueDecoder final {
public:
    VCardValueDecoder(const VCardProperty& property, ImportedEncoding fileEncoding);
    QString operator()(QByteArrayView raw);

private:
    const VCardProperty& m_property;
    ImportedEncoding m_fileEncoding;
    std::optional<QStringDecoder> m_named;  // a CHARSET other than UTF-8 and Windows-1251
};

}  // namespace datelark
