// datelark import excel and datelark export excel, through the same code as the Control Center.

#include "events_target.h"
#include "exchange_forms.h"

#include "import_export/excel_doc.h"
#include "import_export/excel_export.h"
#include "import_export/excel_import.h"
#include "model/events.h"

namespace datelark::companion {
namespace {

// "A" to "K" as 1 to 11; 0 for anything else.
int columnNumber(const QString& letter)
{
    // Each offered column's letter is compared without regard to case, so "c" and "C" both give 3.
    for (int c = 1; c <= kOfferedColumns; ++c) {
        if (letter.compare(columnLetter(c), Qt::CaseInsensitive) == 0)
            return c;
    }
    return 0;
}

}  // namespace

// Every option is taken before takeFile, so only FILE should remain; takeFile also reports a
// missing value left by any of these calls.
int runImportExcel(Arguments& options, const QString& eventsPath, const QString& usage)
{
    // The indexes are: 0 sheet, 1 date, 2 event, 3 email, 4 phone, 5 skip, 6 group.
    bool present[7] = {};
    const QString sheetText = options.takeValue(QStringLiteral("--sheet"), present[0]);
    const QString date = options.takeValue(QStringLiteral("--date"), present[1]);
    const QString event = options.takeValue(QStringLiteral("--event"), present[2]);
    const QString email = options.takeValue(QStringLiteral("--email"), present[3]);
    const QString phone = options.takeValue(QStringLiteral("--phone"), present[4]);
    const QString skipText = options.takeValue(QStringLiteral("--skip"), present[5]);
    const QString groupId = options.takeValue(QStringLiteral("--group"), present[6]);
    int exitCode = kOk;
    const QString file = takeFile(options, usage, exitCode);
    if (file.isEmpty())
        return exitCode;
    if (!present[1] || !present[2] || !present[6])
        return usageError(QStringLiteral("--date, --event and --group are needed"), usage);
    // The flag starts true when --sheet is absent, so the default 1 passes; when it is given,
    // toInt decides.
    bool sheetOk = !present[0];
    const int sheet = present[0] ? sheetText.toInt(&sheetOk) : 1;
    if (!sheetOk || sheet < 1)
        return usageError(QStringLiteral("--sheet counts from 1: ") + sheetText, usage);
    bool skipOk = !present[5];
    // Values such as "12x" or 1000000 are rejected.
    const int skip = present[5] ? skipText.toInt(&skipOk) : 0;
    if (!skipOk || skip < 0 || skip > 999999)
        return usageError(QStringLiteral("--skip is a number of rows from 0 to 999999: ") + skipText, usage);

    // The mapping the dialog builds: date, e-mail, event, phone, each a position in the list of
    // columns ("sheet=column") or 0.
    QStringList SL;
    QStringList CL;
    // The order date, e-mail, event, phone fixes the positions in CL. An absent column gets "0"
    // and adds nothing to SL.
    for (const auto& [given, text] : {std::pair{true, date}, std::pair{present[3], email}, std::pair{true, event},
                                      std::pair{present[4], phone}}) {
        if (!given) {
            CL.append(QStringLiteral("0"));
            continue;
        }
        const int column = columnNumber(text);
        if (column == 0)
            return usageError(QStringLiteral("not a column letter from A to K: ") + text, usage);
        SL.append(QString::number(sheet) + u'=' + QString::number(column));
        // With --date B --event D on sheet 1, SL is ["1=2", "1=4"] and CL is ["1", "0", "2", "0"].
        CL.append(QString::number(SL.size()));
    }

    // The events file is read only after all options are checked, so a usage error never touches
    // it.
    if (!loadEventsTarget(eventsPath))
        return kFindings;
    // Gi is the index in GroupsList of the first group whose id equals --group exactly.
    int Gi = -1;
    for (std::size_t i = 0; i < Groups.GroupsList.size(); ++i) {
        if (Groups.GroupsList[i]->GroupId == groupId) {
            Gi = int(i);
            break;
        }
    }
    if (Gi < 0)
        return failure(QStringLiteral("no group with the id ") + groupId + QStringLiteral(" in ") + eventsPath);

    TExcelDoc doc;
    doc.Init();
    doc.Load(file);
    // Reading goes on when the document reports an error but still has at least one tab.
    if (!doc.Error.isEmpty() && doc.Tabs.empty())
        return failure(QStringLiteral("cannot read ") + file + QStringLiteral(": ") + doc.Error);
    if (sheet > int(doc.Tabs.size())) {
        ExcelConnection.QuitIfStartedHere();
        return failure(QStringLiteral("the workbook has %1 worksheet(s), not %2").arg(doc.Tabs.size()).arg(sheet));
    }
    TExcelUClass holder;
    // Rows are appended to Events; the report is printed only once the save has succeeded.
    const ExcelImportResult result = readExcelRows(Events, holder, CL, SL, skip, Gi);
    if (!saveEventsTarget(eventsPath))
        return kFindings;
    print(stdout, plainReport(excelImportReport(result)));
    return kOk;
}

int runExportExcel(Arguments& options, const QString& eventsPath, const QString& usage)
{
    int exitCode = kOk;
    const QString chosen = takeFile(options, usage, exitCode);
    if (chosen.isEmpty())
        return exitCode;
    if (!loadEventsTarget(eventsPath))
        return kFindings;
    // With an empty list, the command fails without writing any file.
    if (Events.EventsList.empty())
        return failure(QStringLiteral("Нет данных для экспорта"));
    // The report names the completed file name, not the one given.
    const QString file = excelExportFileName(chosen);
    const FileOutcome outcome = exportToExcel(Events, file);
    const QString report = plainReport(excelExportReport(file, outcome));
    if (!outcome.ok)
        return failure(report.trimmed());
    print(stdout, report);
    return kOk;
}

}  // namespace datelark::companion
