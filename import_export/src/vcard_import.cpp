#include "import_export/description_index.h"
#include "import_export/imported_text.h"
#include "import_export/vcard_birthday.h"
#include "import_export/vcard_file.h"
#include "platform/text_file.h"
#include "vcard_property.h"

#include <limits>

using namespace datelark;

namespace {

// How strongly a card's e-mail line asks to be the one used: PREF=1 (vCard 4.0) and the PREF or
// TYPE=PREF of older versions first; an unmarked line only replaces another unmarked one.
int emailPreference(const VCardProperty& p)
{
    constexpr int kUnmarked = std::numeric_limits<int>::max();
    if (p.hasParam("PREF") || p.hasParam("TYPE=PREF"))
        return 1;
    bool ok = false;
    const int rank = p.paramValue("PREF").toInt(&ok);
    return ok && rank > 0 ? rank : kUnmarked;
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
    QString joinedName(const VCardProperty& p) const;
    void readEmail(const VCardProperty& p);
    void readPhone(const VCardProperty& p);
    void readBirthday(const VCardProperty& p);
    void completeCard();
    void appendCurrent();

    TEvents& m_events;
    DescriptionIndex m_index;
    ImportedEncoding m_fileEncoding;
    TReminderEventPtr m_card;
    bool m_cellPhone = false;
    int m_emailPreference = 0;
    QString m_fullName;  // a full-name line without parameters, for a card without a name line
};

// The name's parts joined by one blank; empty parts at either end add nothing, blanks that belong
// to the name stay.
QString CardReader::joinedName(const VCardProperty& p) const
{
    VCardValueDecoder decode(p, m_fileEncoding);
    QStringList parts;
    for (const QByteArray& part : vCardComponents(upToColon(p.value)))
        parts.append(decode(part));
    while (!parts.isEmpty() && parts.first().isEmpty())
        parts.removeFirst();
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(u' ');
}

void CardReader::readPhone(const VCardProperty& p)
{
    QByteArrayView value = p.value;
    if (value.startsWith("tel:") || value.startsWith("TEL:"))
        value = value.sliced(4);
    // A mobile number, which SMS reminders need, is not replaced by another kind of number.
    const bool cell = p.hasParam("CELL") || p.hasParam("TYPE=CELL");
    if (cell || !m_cellPhone) {
        m_card->Phone = VCardValueDecoder(p, m_fileEncoding)(upToColon(value));
        m_cellPhone = m_cellPhone || cell;
    }
}

void CardReader::readEmail(const VCardProperty& p)
{
    const int preference = emailPreference(p);
    if (preference > m_emailPreference)
        return;
    QByteArrayView value = upToColon(p.value).trimmed();
    const qsizetype blank = value.indexOf(' ');
    if (blank >= 0)
        value = value.first(blank);
    m_card->Email = VCardValueDecoder(p, m_fileEncoding)(value).trimmed();
    m_emailPreference = preference;
}

void CardReader::readBirthday(const VCardProperty& p)
{
    const QString date = eventDateOfBirthday(p.value, p.paramValue("X-APPLE-OMIT-YEAR").toInt());
    if (date.isEmpty())
        return;  // a text such as "circa 1800" gives no day
    m_card->EventDate = date;
    m_card->EventDateNum = m_card->DateConv();
}

void CardReader::completeCard()
{
    // vCard 4.0 needs only the full name; a card without a name is known by it.
    if (m_card->EventDescription.isEmpty())
        m_card->EventDescription = m_fullName;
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
        m_emailPreference = std::numeric_limits<int>::max();
        m_fullName.clear();
        return;
    }
    if (!m_card)
        return;  // nothing outside a card is read
    if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0) {
        completeCard();
        appendCurrent();
        m_card.reset();
        return;
    }
    const std::optional<VCardProperty> p = parseVCardProperty(raw);
    if (!p)
        return;
    // The name line, and a full-name line with parameters, which then wins.
    if (p->name == "N" || (p->name == "FN" && !p->params.isEmpty()))
        m_card->EventDescription = joinedName(*p);
    else if (p->name == "FN")
        m_fullName = joinedName(*p);
    else if (p->name == "TEL")
        readPhone(*p);
    else if (p->name == "EMAIL")
        readEmail(*p);
    else if (p->name == "BDAY")
        readBirthday(*p);
}

void CardReader::finish()
{
    // A last card whose END:VCARD is missing still counts when it has a name.
    if (m_card) {
        completeCard();
        if (!m_card->EventDescription.isEmpty())
            appendCurrent();
    }
    m_card.reset();
}

// Physical lines become logical ones: a quoted-printable value ending in "=" goes on in the next
// line; a line starting with a blank or tab continues the one before it (folding). Each piece is
// looked at once, so a line folded many thousand times costs no more than its length.
class LogicalLines final {
public:
    explicit LogicalLines(CardReader& reader) : m_reader(reader) {}

    void physical(QByteArrayView line)
    {
        if (m_havePending) {
            if (m_quotedPrintable && m_pending.endsWith('=')) {
                m_pending.chop(1);
                append(line);
                return;
            }
            if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
                append(line.sliced(1));
                return;
            }
            m_reader.line(m_pending);
        }
        m_pending.clear();
        m_havePending = true;
        m_headerComplete = false;
        m_quotedPrintable = false;
        append(line);
    }

    void finish()
    {
        if (m_havePending)
            m_reader.line(m_pending);
        m_havePending = false;
    }

private:
    // Until its ":" has come, a line's header may still grow; it is read once, when it ends.
    void append(QByteArrayView piece)
    {
        const qsizetype from = m_pending.size();
        m_pending += piece;
        if (m_headerComplete)
            return;
        const qsizetype colon = m_pending.indexOf(':', from);
        if (colon < 0)
            return;
        m_headerComplete = true;
        m_quotedPrintable = headerIsQuotedPrintable(QByteArrayView(m_pending).first(colon));
    }

    CardReader& m_reader;
    QByteArray m_pending;
    bool m_havePending = false;
    bool m_headerComplete = false;
    bool m_quotedPrintable = false;
};

}  // namespace

namespace datelark {

int appendVCards(TEvents& events, const QByteArray& fileBytes)
{
    const std::size_t before = events.EventsList.size();
    const ImportedBytes imported = importedBytes(fileBytes);
    CardReader reader(events, imported.encoding);
    LogicalLines lines(reader);
    forEachLine(QByteArrayView(imported.bytes), [&lines](QByteArrayView physical) { lines.physical(physical); });
    lines.finish();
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
