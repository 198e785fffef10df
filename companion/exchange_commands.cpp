// datelark import … and datelark export …: the Control Center's imports and exports for scripts.

#include "events_target.h"
#include "exchange_forms.h"

#include "import_export/ics_file.h"
#include "import_export/mnl_file.h"
#include "import_export/vcard_file.h"
#include "model/events.h"

#include <functional>
#include <map>

namespace datelark::companion {
namespace {

// This usage text is printed on --help and after every usage error of the import command.
const QString kImportUsage = QStringLiteral(
    "usage: datelark import excel FILE --sheet N --date COL --event COL [--email COL] [--phone COL]\n"
    "                             [--skip ROWS] --group GROUPID [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark import vcard FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark import mnl FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark import ics FILE [--group GROUPID] [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "  Appends the events of FILE to the events file as the Control Center's import does and saves it.\n"
    "  excel: one event per row with a readable date and an event text, into the group GROUPID;\n"
    "         COL is a column letter A to K, --sheet counts from 1, --skip leaves out the top rows.\n"
    "  vcard: the contacts of a vCard file whose name no event has yet, their birthdays as dates.\n"
    "  mnl:   the events of a Mindlet text file whose description no event has yet.\n"
    "  ics:   the yearly events of an iCalendar file whose summary no event has yet, into the group\n"
    "         GROUPID (default: none); events that do not repeat yearly are counted and left out.\n"
    "  Exit 1 when FILE or the events file cannot be read or saved; the events file is then untouched.\n");

const QString kExportUsage = QStringLiteral(
    "usage: datelark export excel FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark export vcard FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark export ics FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "  Writes every event into FILE as the Control Center's export does (\".xlsx\" is appended when\n"
    "  the name holds no \".xls\", \".vcf\" or \".ics\" when it lacks it). excel: rows of date,\n"
    "  description, e-mail and phone in the first worksheet; an existing workbook keeps its other\n"
    "  sheets. vcard: one card per event, its date as the birthday.\n"
    "  ics: a yearly all-day event per event with a readable date, with an alarm at the start of its\n"
    "  warning period; events without one are counted and left out.\n"
    "  Exit 1 when the file cannot be written; an existing file is then left whole.\n");

using Runner = std::function<int(Arguments& options, const QString& eventsPath)>;

// The form's name, the events file, then the form's own options and FILE.
int runExchange(Arguments arguments, const QString& usage, const std::map<QString, Runner>& kinds)
{
    // --help or -h anywhere in the arguments wins over every other check.
    if (arguments.takeFlag(QStringLiteral("--help")) || arguments.takeFlag(QStringLiteral("-h"))) {
        print(stdout, usage);
        return kOk;
    }
    // --dir and --file are taken from the whole list, so they may come before or after the format
    // name and are never seen by a form.
    const EventsTarget target = takeEventsTarget(arguments);
    // A --dir or --file without a value is reported before a conflict between the two.
    if (!arguments.error().isEmpty())
        return usageError(arguments.error(), usage);
    if (!target.error.isEmpty())
        return usageError(target.error, usage);
    QStringList rest = arguments.rest();
    if (rest.isEmpty())
        return usageError(QStringLiteral("which format?"), usage);
    // The first argument left over names the format; whatever follows it becomes the form's own
    // options.
    const QString name = rest.takeFirst();
    const auto kind = kinds.find(name);
    if (kind == kinds.end())
        return usageError(QStringLiteral("unknown format: ") + name, usage);
    // A fresh Arguments starts with no error, since the earlier error was already handled.
    Arguments options(rest);
    return kind->second(options, target.path);
}

}  // namespace

// On any problem it returns an empty string with exitCode set, so callers test for emptiness and
// return exitCode.
QString takeFile(Arguments& options, const QString& usage, int& exitCode)
{
    exitCode = kOk;
    if (!options.error().isEmpty()) {
        exitCode = usageError(options.error(), usage);
        return {};
    }
    const QStringList& rest = options.rest();
    // Exactly one argument may be left, and it may not start with "--". "a.vcf --x" fails with
    // "unexpected argument: --x", and an unknown option given alone fails the same way.
    if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--"))) {
        exitCode = usageError(rest.isEmpty() ? QStringLiteral("no FILE given")
                                             : QStringLiteral("unexpected argument: ") + rest.last(),
                              usage);
        return {};
    }
    return rest.first();
}

namespace {

const QString kEventsImported = QStringLiteral("Событий импортировано: ");

using ImportFile = std::function<FileOutcome(TEvents&, const QString&)>;

// skippedReport: what the count of entries left out is reported as; empty for formats that leave
// none out.
int importText(Arguments& options, const QString& eventsPath, const QString& usage, const ImportFile& importFile,
               const QString& report, const QString& skippedReport = {})
{
    // The steps run in this order: FILE, load, import into Events, save, report. A failing import
    // returns before the save, so the events file stays as it was.
    int exitCode = kOk;
    const QString file = takeFile(options, usage, exitCode);
    if (file.isEmpty())
        return exitCode;
    if (!loadEventsTarget(eventsPath))
        return kFindings;
    const FileOutcome outcome = importFile(Events, file);
    if (!outcome.ok)
        return failure(QStringLiteral("cannot read ") + file + QStringLiteral(": ") + outcome.error);
    if (!saveEventsTarget(eventsPath))
        return kFindings;
    // The count line has the form "<report>12".
    print(stdout, report + QString::number(outcome.count) + u'\n');
    // The skipped line appears only for formats given a label, and only when something was left
    // out.
    if (!skippedReport.isEmpty() && outcome.skipped > 0)
        print(stdout, skippedReport + QString::number(outcome.skipped) + u'\n');
    return kOk;
}

int importIcs(Arguments& options, const QString& eventsPath)
{
    bool hasGroup = false;
    // --group is taken before importText calls takeFile, so it is not reported as an unexpected
    // argument.
    const QString groupId = options.takeValue(QStringLiteral("--group"), hasGroup);
    return importText(
        options, eventsPath, kImportUsage,
        [groupId, hasGroup](TEvents& events, const QString& file) {
            // A mistyped group would file the events under no group without a word.
            if (hasGroup && TGroups::IndexOfId(groupId) < 0)
                return FileOutcome{false, 0, QStringLiteral("no group with the id ") + groupId};
            // Without --group, groupId is empty.
            return importIcsFile(events, file, groupId);
        },
        kEventsImported, QStringLiteral("Пропущено событий, которые не повторяются ежегодно: "));
}

using SaveFile = std::function<FileOutcome(const TEvents&, const QString&)>;

// The text exports: the name completed with the format's extension, the whole list written.
int exportText(Arguments& options, const QString& eventsPath, QString (*fileName)(const QString&),
               const SaveFile& saveFile, const QString& skippedReport = {})
{
    // This mirrors importText, except that the events file is only loaded and never saved.
    int exitCode = kOk;
    const QString chosen = takeFile(options, kExportUsage, exitCode);
    if (chosen.isEmpty())
        return exitCode;
    if (!loadEventsTarget(eventsPath))
        return kFindings;
    // An empty list fails and no file is written.
    if (Events.EventsList.empty())
        return failure(QStringLiteral("Список событий пуст"));
    const QString file = fileName(chosen);
    const FileOutcome outcome = saveFile(Events, file);
    if (!outcome.ok)
        return failure(QStringLiteral("Файл не сохранён: ") + outcome.error);
    print(stdout, QStringLiteral("Сохранено событий: ") + QString::number(outcome.count) + u'\n');
    if (!skippedReport.isEmpty() && outcome.skipped > 0)
        print(stdout, skippedReport + QString::number(outcome.skipped) + u'\n');
    return kOk;
}

int exportVCard(Arguments& options, const QString& eventsPath)
{
    // No skipped label is given here, so a skipped count from saveVCardFile is never printed.
    return exportText(options, eventsPath, vCardExportFileName, saveVCardFile);
}

int exportIcs(Arguments& options, const QString& eventsPath)
{
    return exportText(options, eventsPath, icsExportFileName, saveIcsFile,
                      QStringLiteral("Пропущено событий без даты: "));
}

}  // namespace

int runImport(Arguments arguments)
{
    // Each entry receives the form's options and the events path. Excel also gets the import
    // usage, so its errors print the right text.
    const std::map<QString, Runner> kinds = {
        {QStringLiteral("excel"),
         [](Arguments& o, const QString& e) { return runImportExcel(o, e, kImportUsage); }},
        {QStringLiteral("vcard"),
         [](Arguments& o, const QString& e) {
             return importText(o, e, kImportUsage, importVCardFile, QStringLiteral("Контактов импортировано: "));
         }},
        {QStringLiteral("mnl"),
         [](Arguments& o, const QString& e) {
             return importText(o, e, kImportUsage, importMnlFile, kEventsImported);
         }},
        {QStringLiteral("ics"), importIcs},
    };
    // runExchange does the shared parsing and then calls the entry for the named format.
    return runExchange(std::move(arguments), kImportUsage, kinds);
}

int runExport(Arguments arguments)
{
    // There is no mnl entry, so "export mnl" is reported as an unknown format.
    const std::map<QString, Runner> kinds = {
        {QStringLiteral("excel"),
         [](Arguments& o, const QString& e) { return runExportExcel(o, e, kExportUsage); }},
        {QStringLiteral("vcard"), exportVCard},
        {QStringLiteral("ics"), exportIcs},
    };
    return runExchange(std::move(arguments), kExportUsage, kinds);
}

}  // namespace datelark::companion
