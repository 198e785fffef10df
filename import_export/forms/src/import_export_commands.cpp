#include "import_export_forms/import_export_commands.h"

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "import_export/excel_export.h"
#include "import_export/mnl_file.h"
#include "import_export/vcard_file.h"
#include "import_export_forms/excel_import_form.h"
#include "import_export_forms/file_dialogs.h"
#include "import_export_forms/import_export_host.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "settings/user_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

namespace datelark {
namespace {

const QString kExcelFilter = QStringLiteral("Excel files |*.xls|Все файлы |*.*");
const QString kVCardFilter = QStringLiteral("vCard files |*.vcf|Все файлы |*.*");
const QString kMnlFilter = QStringLiteral("MNL files |*.txt|Все файлы |*.*");
constexpr int kProgressRepaintMs = 40;

// The file dialogs open where the user keeps files: the installation's Data folder, or the home
// folder when the installation is a system one that nobody writes into.
QString dataFolder()
{
    if (isSystemInstallation(InstallDir::path()))
        return QDir::homePath();
    return InstallDir::file(QStringLiteral("/Data"));
}

QString unreadableReport(const FileOutcome& outcome)
{
    return QStringLiteral("255=Файл не прочитан: ") + outcome.error;
}

// The two text imports: ask for the file, append, report, refresh.
void textImport(ImportExportHost& host, const QString& titleTail, const QString& filter, const QString& report,
                FileOutcome (*importFile)(TEvents&, const QString&))
{
    const QString file = chooseOpenFile(host.mainWindow(), ApplicationInfo::title() + titleTail, filter, dataFolder());
    if (file.isEmpty())
        return;
    const FileOutcome outcome = importFile(Events, file);
    if (outcome.ok)
        MMessageBox(0, 0, report + QString::number(outcome.count));
    else
        MMessageBox(2, 0, unreadableReport(outcome));
    host.refreshLists();
}

}  // namespace

void ExcelExportCommand(ImportExportHost& host)
{
    if (Events.EventsList.empty()) {
        MMessageBox(1, 0, QStringLiteral("255=Нет данных для экспорта"));
        return;
    }
    QString file = chooseSaveFile(host.mainWindow(), ApplicationInfo::title(), kExcelFilter, dataFolder());
    if (file.isEmpty())
        return;
    file = excelExportFileName(file);

    const QString operation = QStringLiteral("Экспортирование данных");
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
        host.updateProgress(operation + QStringLiteral(": ") + QString::number(row), row);
        QApplication::processEvents();
        sinceRepaint.restart();
    });
    host.hideProgress();
    MMessageBox(outcome.ok ? 0 : 2, 0, excelExportReport(file, outcome));
}

void ExcelImportCommand(ImportExportHost& host)
{
    if (MMessageBox(1, 4, QStringLiteral("0=Необходимо завершить работу MS Excel перед выполнением данного действия")) != 0)
        return;
    const QString file = chooseOpenFile(host.mainWindow(),
                                        ApplicationInfo::title() + QStringLiteral(" :: Выбор файла MS Excel с информацией о событий"),
                                        kExcelFilter, dataFolder());
    if (file.isEmpty())
        return;
    TExcelImportForm form(host, host.mainWindow());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExcelDoc->Load(file);
    QApplication::restoreOverrideCursor();
    if (ExcelDoc->Tabs.empty() && !ExcelDoc->Error.isEmpty()) {
        // Nothing to choose from: say why instead of an empty dialog.
        form.FormClose();
        MMessageBox(2, 0, QStringLiteral("255=Файл не открыт: ") + ExcelDoc->Error);
        return;
    }
    form.exec();
    host.refreshLists();
}

void vCardExportCommand(ImportExportHost& host)
{
    if (Events.EventsList.empty()) {
        MMessageBox(1, 0, QStringLiteral("255=Список событий пуст"));
        return;
    }
    QString file = chooseSaveFile(host.mainWindow(), ApplicationInfo::title(), kVCardFilter, dataFolder());
    if (file.isEmpty())
        return;
    file = vCardExportFileName(file);
    const FileOutcome outcome = saveVCardFile(Events, file);
    if (outcome.ok)
        MMessageBox(0, 0, QStringLiteral("0=Cохранено событий: ") + QString::number(outcome.count));
    else
        MMessageBox(2, 0, QStringLiteral("255=Файл не сохранён: ") + outcome.error);
}

void vCardImportCommand(ImportExportHost& host)
{
    textImport(host, QStringLiteral(" :: Выбор файла vCard с информацией о событиях"), kVCardFilter,
               QStringLiteral("0=Контактов импортированно: "), importVCardFile);
}

void MNLImportCommand(ImportExportHost& host)
{
    textImport(host, QStringLiteral(" :: Выбор файла MNL с информацией о событиях"), kMnlFilter,
               QStringLiteral("0=Событий импортированно: "), importMnlFile);
}

}  // namespace datelark
