#include "import_export/quoted_printable.h"
#include "import_export/vcard_birthday.h"
#include "import_export/vcard_file.h"
#include "platform/text_file.h"

using namespace datelark;

namespace {

// ";", ":" and "\" are written encoded so that no reader splits the name at them or takes them
// for escapes; a description read back is then the description written.
constexpr QByteArrayView kEncodedInNames = ";:\\";

// The name lines of a description: Windows-1251 bytes like the rest of the file, or UTF-8 bytes
// (said so on the line) when the code page cannot hold the text.
QByteArray nameValue(const QString& description, QByteArrayView property)
{
    const bool ansi = fitsWindows1251(description);
    const QByteArray bytes = ansi ? encodeWindows1251(description) : description.toUtf8();
    QByteArray line = property.toByteArray();
    line += ansi ? ";ENCODING=QUOTED-PRINTABLE:" : ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
    line += encodeQuotedPrintable(bytes, kEncodedInNames);
    return line;
}

// An e-mail or phone line: as it is in the code page; beyond it, UTF-8 as the names are, quoted
// so that the file stays 7-bit and a reader's guess of its code page holds for every other line.
QByteArray contactValue(const QString& value, QByteArrayView property)
{
    const QString trimmed = value.trimmed();
    if (fitsWindows1251(trimmed))
        return property.toByteArray() + ':' + encodeWindows1251(trimmed);
    return property.toByteArray() + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + encodeQuotedPrintable(trimmed.toUtf8(), kEncodedInNames);
}

}  // namespace

namespace datelark {

QByteArray vCardFileBytes(const TEvents& events)
{
    QByteArray out;
    out.reserve(qsizetype(events.EventsList.size()) * 200);
    const auto line = [&out](QByteArrayView text) {
        out += text;
        out += "\r\n";
    };
    for (const auto& event : events.EventsList) {
        line("BEGIN:VCARD");
        line("VERSION:2.1");
        line(nameValue(event->EventDescription, "N"));
        line(nameValue(event->EventDescription, "FN"));
        line(contactValue(event->Email, "EMAIL;PREF;INTERNET"));
        line(contactValue(event->Phone, "TEL;WORK;VOICE"));
        // The birthday an address book shows, so that the dates come back with the cards.
        if (const QByteArray birthday = birthdayOfEventDate(event->EventDate); !birthday.isEmpty())
            line("BDAY:" + birthday);
        line("REV:20160120T073909Z");
        line("END:VCARD");
    }
    return out;
}

QString vCardExportFileName(const QString& chosen)
{
    return chosen.contains(QStringLiteral(".vcf")) ? chosen : chosen + QStringLiteral(".vcf");
}

FileOutcome saveVCardFile(const TEvents& events, const QString& path)
{
    // The whole file is built before anything is written, and replaces the old one in one step.
    const QByteArray bytes = vCardFileBytes(events);
    QString reason;
    if (!writeBytesAtomically(path, bytes, &reason))
        return {false, 0, reason};
    return {true, int(events.EventsList.size()), {}};
}

}  // namespace datelark

int SaveAsCard(const TEvents& events, const QString& FN)
{
    return saveVCardFile(events, FN).count;
}
