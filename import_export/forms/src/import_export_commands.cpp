/*
 * Implements the menu commands that move the event list to and from files. The text formats share
 * two helpers. textImport asks for a file, runs the format's import into Events, reports the count
 * and any skipped entries, and refreshes the host's lists. textExport refuses an empty list, asks
 * for a file, writes Events and reports. The Excel export drives the host's progress panel from a
 * per-row callback, and the Excel import hands the chosen file to TExcelImportForm. Every outcome
 * is reported through MMessageBox.
 */
#include "import_export_forms/import_export_commands.h"

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "import_export/excel_export.h"
#include "import_export/ics_file.h"
#include "import_export/mnl_file.h"
#include "import_export/vcard_file.h"
#include "import_export_forms/calendar_group_form.h"
#include "import_export_forms/excel_import_form.h"
#include "import_export_forms/file_dialogs.h"
#include "import_export_forms/import_export_host.h"
#include "model/events.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <optional>

namespace datelark {
namespace {

const QString kExcelFilter = QStringLiteral("Excel files |*.xls|Все файлы |*.*");
const QString kVCardFilter = QStringLiteral("vCard files |*.vcf|Все файлы |*.*");
const QString kMnlFilter = QStringLiteral("MNL files |*.txt|Все файлы |*.*");
const QString kIcsFilter = QStringLiteral("iCalendar files |*.ics|Все файлы |*.*");
const QString kEventsImportedReport = QStringLiteral("0=Событий импортировано: ");
constexpr int kProgressRepaintMs = 40;

QString unreadableReport(const FileOutcome& outcome)
{
    return QStringLiteral("255=Файл не прочитан: ") + outcome.error;
}

// A report followed by the line of the entries left out, when the format counts them and left
// any out.
QString withSkipped(const QString& report, const QString& skippedReport, const FileOutcome& outcome)
{
    // Adds nothing when the format has no skip caption or nothing was skipped. For example, 2
    // events skipped by the iCalendar export add the skip caption followed by "2" on a new line.
    if (skippedReport.isEmpty() || outcome.skipped <= 0)
        return report;
    return report + u'\n' + skippedReport + QString::number(outcome.skipped);
}

// What a text import appends from the file; nothing when the user cancelled a further question.
using TextImport = std::function<std::optional<FileOutcome>(const QString& file)>;

// The text imports: ask for the file, append, report (with the entries left out, when the
// format leaves some out), refresh.
void textImport(ImportExportHost& host, const QString& titleTail, const QString& filter, const QString& report,
                const TextImport& importFile, const QString& skippedReport = {})
{
    const QString file = chooseOpenFile(host.mainWindow(), ApplicationInfo::title() + titleTail, filter, userFilesFolder());
    if (file.isEmpty())
        return;
    const std::optional<FileOutcome> outcome = importFile(file);
    // A nullopt outcome means a follow-up question was cancelled, so there is no report and no
    // refresh.
    if (!outcome)
        return;
    if (!outcome->ok) {
        MMessageBox(2, 0, unreadableReport(*outcome));
    } else {
        MMessageBox(0, 0, withSkipped(report + QString::number(outcome->count), skippedReport, *outcome));
    }
    // Also runs after an unreadable file, not only after a successful import.
    host.refreshLists();
}

TextImport importInto(FileOutcome (*importFile)(TEvents&, const QString&))
{
    // Adapts a format's import function to TextImport, always targeting the global Events.
    return [importFile](const QString& file) { return importFile(Events, file); };
}

// The text exports: ask for the file, write every event, report (with the events left out, when
// the format leaves some out).
void textExport(ImportExportHost& host, const QString& filter, QString (*fileName)(const QString&),
                FileOutcome (*saveFile)(const TEvents&, const QString&), const QString& skippedReport = {})
{
    if (Events.EventsList.empty()) {
        MMessageBox(1, 0, QStringLiteral("255=Список событий пуст"));
        return;
    }
    QString file = chooseSaveFile(host.mainWindow(), ApplicationInfo::title(), filter, userFilesFolder());
    if (file.isEmpty())
        return;
    // The chosen name goes through the format's fileName function before anything is written.
    file = fileName(file);
    const FileOutcome outcome = saveFile(Events, file);
    if (!outcome.ok) {
        MMessageBox(2, 0, QStringLiteral("255=Файл не сохранён: ") + outcome.error);
        return;
    }
    MMessageBox(0, 0, withSkipped(QStringLiteral("0=Сохранено событий: ") + QString::number(outcome.count), skippedReport,
                                  outcome));
}

}  // namespace

void ExcelExportCommand(ImportExportHost& host)
{
    if (Events.EventsList.empty()) {
        MMessageBox(1, 0, QStringLiteral("255=Нет данных для экспорта"));
        return;
    }
    QString file = chooseSaveFile(host.mainWindow(), ApplicationInfo::title(), kExcelFilter, userFilesFolder());
    if (file.isEmpty())
        return;
    file = excelExportFileName(file);

    const QString operation = QStringLiteral("Экспортирование данных");
    // The bar gets one step per event. The question about the sheet is asked while the panel is
    // already shown.
    host.showProgress(host.mainWindow(), operation, int(Events.EventsList.size()));
    const int rf = MMessageBox(1, 1, QStringLiteral("0=Перезаписать содержимое активного листа?\n"
                                                    "255=(в случае отрицательного ответа данные будут добавлены в начало листа)"));
    Q_UNUSED(rf);  // both answers write rows 1..N and keep the rest of the sheet
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const FileOutcome outcome = exportToExcel(Events, file, [&](int row, int total) {
        // The panel follows every row; the window repaints a few times a second, not per row.
        if (row + 1 < total && sinceRepaint.elapsed() < kProgressRepaintMs)
            return;
        // With kProgressRepaintMs at 40, a long export reaches the panel about every 40 ms. The
        // last row (row + 1 == total) always gets through.
        host.updateProgress(operation + QStringLiteral(": ") + QString::number(row), row);
        // processEvents lets the window repaint while the export still runs on this thread.
        QApplication::processEvents();
        sinceRepaint.restart();
    });
    host.hideProgress();
    MMessageBox(outcome.ok ? 0 : 2, 0, excelExportReport(file, outcome));
}

void ExcelImportCommand(ImportExportHost& host)
{
    // Any answer other than 0 ends the command before a file is chosen.
    if (MMessageBox(1, 4, QStringLiteral("0=Необходимо завершить работу MS Excel перед выполнением данного действия")) != 0)
        return;
    const QString file = chooseOpenFile(host.mainWindow(),
                                        ApplicationInfo::title() + QStringLiteral(" :: Выбор файла MS Excel с информацией о событий"),
                                        kExcelFilter, userFilesFolder());
    if (file.isEmpty())
        return;
    // The form must exist before Load, because its constructor creates the ExcelDoc that receives
    // the file.
    TExcelImportForm form(host, host.mainWindow());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExcelDoc->Load(file);
    QApplication::restoreOverrideCursor();
    // Only a workbook with no sheets and an error stops here. A file with sheets opens the dialog
    // even when Error is set.
    if (ExcelDoc->Tabs.empty() && !ExcelDoc->Error.isEmpty()) {
        // Nothing to choose from: say why instead of an empty dialog.
        form.FormClose();
        // TooLarge selects the size message; otherwise the document's own error text follows the
        // prefix.
        MMessageBox(2, 0, ExcelDoc->TooLarge ? QStringLiteral("255=Файл слишком большой или повреждён")
                                             : QStringLiteral("255=Файл не открыт: ") + ExcelDoc->Error);
        return;
    }
    // exec shows the form, whose first show fills the tabs and column boxes. The lists are
    // refreshed however the dialog closed.
    form.exec();
    host.refreshLists();
}

void vCardExportCommand(ImportExportHost& host)
{
    textExport(host, kVCardFilter, vCardExportFileName, saveVCardFile);
}

void vCardImportCommand(ImportExportHost& host)
{
    textImport(host, QStringLiteral(" :: Выбор файла vCard с информацией о событиях"), kVCardFilter,
               QStringLiteral("0=Контактов импортировано: "), importInto(importVCardFile));
}

void MNLImportCommand(ImportExportHost& host)
{
    textImport(host, QStringLiteral(" :: Выбор файла MNL с информацией о событиях"), kMnlFilter, kEventsImportedReport,
               importInto(importMnlFile));
}

void IcsExportCommand(ImportExportHost& host)
{
    textExport(host, kIcsFilter, icsExportFileName, saveIcsFile, QStringLiteral("255=Пропущено событий без даты: "));
}

void IcsImportCommand(ImportExportHost& host)
{
    // The group is asked for only after a file has been chosen. Cancelling it returns nullopt, so
    // textImport neither reports nor refreshes.
    const auto importWithGroup = [&host](const QString& file) -> std::optional<FileOutcome> {
        CalendarGroupForm form(host.mainWindow());
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return importIcsFile(Events, file, form.groupId());
    };
    textImport(host, QStringLiteral(" :: Выбор файла iCalendar с информацией о событиях"), kIcsFilter,
               kEventsImportedReport, importWithGroup,
               QStringLiteral("255=Пропущено событий, которые не повторяются ежегодно: "));
}

}  // namespace datelark
