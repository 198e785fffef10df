#include "import_export/quoted_printable.h"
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
        line("EMAIL;PREF;INTERNET:" + encodeWindows1251(event->Email.trimmed()));
        line("TEL;WORK;VOICE:" + encodeWindows1251(event->Phone.trimmed()));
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
