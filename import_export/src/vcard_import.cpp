#include "import_export/description_index.h"
#include "import_export/imported_text.h"
#include "import_export/quoted_printable.h"
#include "import_export/vcard_file.h"
#include "platform/text_file.h"

#include <QList>
#include <QStringDecoder>

using namespace datelark;

namespace {

// One property line of a card, its parameters split off: "item1.TEL;TYPE=CELL:+7 900" gives the
// name TEL, the parameters TYPE=CELL and the value +7 900.
struct PropertyLine {
    QByteArray name;           // upper case, without a group prefix
    QList<QByteArray> params;  // upper case
    QByteArrayView value;      // everything after the first ":"

    bool hasParam(QByteArrayView p) const
    {
        for (const QByteArray& param : params) {
            if (param == p)
                return true;
        }
        return false;
    }
    QByteArray paramValue(QByteArrayView key) const
    {
        for (const QByteArray& param : params) {
            if (param.size() > key.size() && param.startsWith(key) && param[key.size()] == '=')
                return param.mid(key.size() + 1);
        }
        return {};
    }
    bool quotedPrintable() const
    {
        return paramValue("ENCODING") == "QUOTED-PRINTABLE" || hasParam("QUOTED-PRINTABLE");
    }
};

std::optional<PropertyLine> propertyLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    PropertyLine p;
    const QList<QByteArray> parts = line.first(colon).toByteArray().trimmed().toUpper().split(';');
    p.name = parts.first();
    const qsizetype dot = p.name.lastIndexOf('.');
    if (dot >= 0)
        p.name = p.name.mid(dot + 1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // TYPE=CELL,VOICE stands for TYPE=CELL;TYPE=VOICE.
        const QByteArray& param = parts[i];
        const qsizetype eq = param.indexOf('=');
        if (eq > 0 && param.indexOf(',') > eq) {
            for (const QByteArray& v : param.mid(eq + 1).split(','))
                p.params.append(param.first(eq + 1) + v);
        } else {
            p.params.append(param);
        }
    }
    p.value = line.sliced(colon + 1);
    return p;
}

// The value up to the next unescaped ":" (a second colon ends a value in the files of old
// address books).
QByteArrayView upToColon(QByteArrayView value)
{
    const qsizetype colon = value.indexOf(':');
    return colon < 0 ? value : value.first(colon);
}

// Splits at ";" that no backslash escapes, and resolves the escapes of vCard 3.0 and later.
QList<QByteArray> components(QByteArrayView value)
{
    QList<QByteArray> parts(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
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

class CardReader final {
public:
    CardReader(TEvents& events, ImportedEncoding fileEncoding)
        : m_events(events), m_index(events), m_fileEncoding(fileEncoding)
    {
    }

    void line(QByteArrayView raw);
    void finish();

private:
    QString text(const PropertyLine& p, QByteArrayView raw) const;
    void readName(const PropertyLine& p);
    void appendCurrent();

    TEvents& m_events;
    DescriptionIndex m_index;
    ImportedEncoding m_fileEncoding;
    TReminderEventPtr m_card;
    bool m_cellPhone = false;
};

// A value's characters: the line's CHARSET when it names one, else the file's encoding;
// quoted-printable bytes without a CHARSET are UTF-8 when they can only be UTF-8.
QString CardReader::text(const PropertyLine& p, QByteArrayView raw) const
{
    const bool qp = p.quotedPrintable();
    const QByteArray bytes = qp ? decodeQuotedPrintable(raw) : raw.toByteArray();
    const QByteArray charset = p.paramValue("CHARSET");
    if (charset == "UTF-8" || charset == "UTF8")
        return QString::fromUtf8(bytes);
    if (charset == "WINDOWS-1251" || charset == "CP1251")
        return decodeWindows1251(bytes);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder(bytes);
    }
    if (qp && m_fileEncoding == ImportedEncoding::Windows1251 && isUtf8WithNonAscii(bytes))
        return QString::fromUtf8(bytes);
    return decodeImported(bytes, m_fileEncoding);
}

void CardReader::readName(const PropertyLine& p)
{
    QStringList parts;
    for (const QByteArray& part : components(upToColon(p.value)))
        parts.append(text(p, part));
    // The name's parts joined by one blank; empty parts at either end add nothing, blanks that
    // belong to the name stay.
    while (!parts.isEmpty() && parts.first().isEmpty())
        parts.removeFirst();
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    m_card->EventDescription = parts.join(u' ');
}

void CardReader::appendCurrent()
{
    if (!m_index.contains(m_card->EventDescription))
        m_index.append(m_events, m_card);
}

void CardReader::line(QByteArrayView raw)
{
    const QByteArrayView trimmed = raw.trimmed();
    if (trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
        m_card = std::make_shared<TReminderEvent>();
        m_cellPhone = false;
        return;
    }
    if (!m_card)
        return;  // nothing outside a card is read
    if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0) {
        appendCurrent();
        m_card.reset();
        return;
    }
    const std::optional<PropertyLine> p = propertyLine(raw);
    if (!p)
        return;
    // The name line, and a full-name line with parameters, which then wins.
    if (p->name == "N" || (p->name == "FN" && !p->params.isEmpty())) {
        readName(*p);
    } else if (p->name == "TEL") {
        QByteArrayView value = p->value;
        if (value.startsWith("tel:") || value.startsWith("TEL:"))
            value = value.sliced(4);
        // A mobile number, which SMS reminders need, is not replaced by another kind of number.
        const bool cell = p->hasParam("CELL") || p->hasParam("TYPE=CELL");
        if (cell || !m_cellPhone) {
            m_card->Phone = text(*p, upToColon(value));
            m_cellPhone = m_cellPhone || cell;
        }
    } else if (p->name == "EMAIL") {
        QByteArrayView value = upToColon(p->value);
        const qsizetype blank = value.trimmed().indexOf(' ');
        value = value.trimmed();
        if (blank >= 0)
            value = value.first(blank);
        m_card->Email = text(*p, value).trimmed();
    }
}

void CardReader::finish()
{
    // A last card whose END:VCARD is missing still counts when it has a name.
    if (m_card && !m_card->EventDescription.isEmpty())
        appendCurrent();
    m_card.reset();
}

}  // namespace

namespace datelark {

int appendVCards(TEvents& events, const QByteArray& fileBytes)
{
    const std::size_t before = events.EventsList.size();
    const ImportedBytes imported = importedBytes(fileBytes);
    CardReader reader(events, imported.encoding);
    // Physical lines become logical ones: a quoted-printable value ending in "=" goes on in the
    // next line; a line starting with a blank or tab continues the one before it (folding).
    QByteArray pending;
    bool havePending = false;
    forEachLine(QByteArrayView(imported.bytes), [&](QByteArrayView physical) {
        if (havePending) {
            const std::optional<PropertyLine> p = propertyLine(pending);
            if (p && p->quotedPrintable() && pending.endsWith('=')) {
                pending.chop(1);
                pending += physical;
                return;
            }
            if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t')) {
                pending += physical.sliced(1);
                return;
            }
            reader.line(pending);
        }
        pending = physical.toByteArray();
        havePending = true;
    });
    if (havePending)
        reader.line(pending);
    reader.finish();
    return int(events.EventsList.size() - before);
}

FileOutcome importVCardFile(TEvents& events, const QString& path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return {false, 0, unreadableFileReason(path)};
    return {true, appendVCards(events, *bytes), {}};
}

}  // namespace datelark

int LoadFromvCard(TEvents& events, const QString& FN)
{
    return importVCardFile(events, FN).count;
}
