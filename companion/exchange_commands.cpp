// datelark import … and datelark export …: the Control Center's imports and exports for scripts.

#include "events_target.h"
#include "exchange_forms.h"

#include "import_export/mnl_file.h"
#include "import_export/vcard_file.h"
#include "model/events.h"

#include <functional>
#include <map>

namespace datelark::companion {
namespace {

const QString kImportUsage = QStringLiteral(
    "usage: datelark import excel FILE --sheet N --date COL --event COL [--email COL] [--phone COL]\n"
    "                             [--skip ROWS] --group GROUPID [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark import vcard FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark import mnl FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "  Appends the events of FILE to the events file as the Control Center's import does and saves it.\n"
    "  excel: one event per row with a readable date and an event text, into the group GROUPID;\n"
    "         COL is a column letter A to K, --sheet counts from 1, --skip leaves out the top rows.\n"
    "  vcard: the contacts of a vCard file whose name no event has yet.\n"
    "  mnl:   the events of a Mindlet text file whose description no event has yet.\n"
    "  Exit 1 when FILE or the events file cannot be read or saved; the events file is then untouched.\n");

const QString kExportUsage = QStringLiteral(
    "usage: datelark export excel FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "       datelark export vcard FILE [--dir INSTALLDIR | --file EVENTSFILE]\n"
    "  Writes every event into FILE as the Control Center's export does (\".xlsx\" is appended when\n"
    "  the name holds no \".xls\", \".vcf\" when it lacks it). excel: rows of date, description,\n"
    "  e-mail and phone in the first worksheet; an existing workbook keeps its other sheets. vcard:\n"
    "  one card per event.\n"
    "  Exit 1 when the file cannot be written; an existing file is then left whole.\n");

using Runner = std::function<int(Arguments& options, const QString& eventsPath)>;

// The form's name, the events file, then the form's own options and FILE.
int runExchange(Arguments arguments, const QString& usage, const std::map<QString, Runner>& kinds)
{
    if (arguments.takeFlag(QStringLiteral("--help")) || arguments.takeFlag(QStringLiteral("-h"))) {
        print(stdout, usage);
        return kOk;
    }
    const EventsTarget target = takeEventsTarget(arguments);
    if (!arguments.error().isEmpty())
        return usageError(arguments.error(), usage);
    if (!target.error.isEmpty())
        return usageError(target.error, usage);
    QStringList rest = arguments.rest();
    if (rest.isEmpty())
        return usageError(QStringLiteral("which format?"), usage);
    const QString name = rest.takeFirst();
    const auto kind = kinds.find(name);
    if (kind == kinds.end())
        return usageError(QStringLiteral("unknown format: ") + name, usage);
    Arguments options(rest);
    return kind->second(options, target.path);
}

}  // namespace

QString takeFile(Arguments& options, const QString& usage, int& exitCode)
{
    exitCode = kOk;
    if (!options.error().isEmpty()) {
        exitCode = usageError(options.error(), usage);
        return {};
    }
    const QStringList& rest = options.rest();
    if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--"))) {
        exitCode = usageError(rest.isEmpty() ? QStringLiteral("no FILE given")
                                             : QStringLiteral("unexpected argument: ") + rest.last(),
                              usage);
        return {};
    }
    return rest.first();
}

namespace {

int importText(Arguments& options, const QString& eventsPath, const QString& usage,
               FileOutcome (*importFile)(TEvents&, const QString&), const QString& report)
{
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
    print(stdout, report + QString::number(outcome.count) + u'\n');
    return kOk;
}

int exportVCard(Arguments& options, const QString& eventsPath)
{
    int exitCode = kOk;
    const QString chosen = takeFile(options, kExportUsage, exitCode);
    if (chosen.isEmpty())
        return exitCode;
    if (!loadEventsTarget(eventsPath))
        return kFindings;
    if (Events.EventsList.empty())
        return failure(QStringLiteral("Список событий пуст"));
    const QString file = vCardExportFileName(chosen);
    const FileOutcome outcome = saveVCardFile(Events, file);
    if (!outcome.ok)
        return failure(QStringLiteral("Файл не сохранён: ") + outcome.error);
    print(stdout, QStringLiteral("Cохранено событий: ") + QString::number(outcome.count) + u'\n');
    return kOk;
}

}  // namespace

int runImport(Arguments arguments)
{
    const std::map<QString, Runner> kinds = {
        {QStringLiteral("excel"),
         [](Arguments& o, const QString& e) { return runImportExcel(o, e, kImportUsage); }},
        {QStringLiteral("vcard"),
         [](Arguments& o, const QString& e) {
             return importText(o, e, kImportUsage, importVCardFile, QStringLiteral("Контактов импортированно: "));
         }},
        {QStringLiteral("mnl"),
         [](Arguments& o, const QString& e) {
             return importText(o, e, kImportUsage, importMnlFile, QStringLiteral("Событий импортированно: "));
         }},
    };
    return runExchange(std::move(arguments), kImportUsage, kinds);
}

int runExport(Arguments arguments)
{
    const std::map<QString, Runner> kinds = {
        {QStringLiteral("excel"),
         [](Arguments& o, const QString& e) { return runExportExcel(o, e, kExportUsage); }},
        {QStringLiteral("vcard"), exportVCard},
    };
    return runExchange(std::move(arguments), kExportUsage, kinds);
}

}  // namespace datelark::companion
