/*
 * Wraps the open and save file dialogs so that tests can answer them. Both choose functions go
 * through ask, which first offers the call to FileDialogSeam::intercept. While an answerer is set,
 * the call is recorded and the answerer's result is returned. Otherwise the real Qt dialog opens,
 * with the suite-style filter converted by qtFileFilter. The answerer and the record live in
 * function-local statics shared by every call.
 */
#include "import_export_forms/file_dialogs.h"

#include "platform/install_dir.h"
#include "settings/user_files.h"

#include <QDir>
#include <QFileDialog>

namespace datelark {
namespace {

FileDialogSeam::Answerer& answerer()
{
    static FileDialogSeam::Answerer instance;
    return instance;
}

QList<FileDialogCall>& recorded()
{
    static QList<FileDialogCall> calls;
    return calls;
}

QString ask(bool save, QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    QString answer;
    if (FileDialogSeam::intercept({save, title, filter, folder}, answer))
        return answer;
    const QString qtFilter = qtFileFilter(filter);
    return save ? QFileDialog::getSaveFileName(parent, title, folder, qtFilter)
                : QFileDialog::getOpenFileName(parent, title, folder, qtFilter);
}

}  // namespace

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Reads caption/pattern pairs, and a trailing caption without a pattern is dropped. For
    // example, "Excel files |*.xls|Все файлы |*.*" gives "Excel files (*.xls *.xlsx);;Все файлы
    // (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1].trimmed();
        if (pattern == u"*.*")
            pattern = QStringLiteral("*");
        // Workbooks of newer spreadsheet programs are read as well.
        if (pattern == u"*.xls")
            pattern = QStringLiteral("*.xls *.xlsx");
        out.append(parts[i].trimmed() + QStringLiteral(" (") + pattern + u')');
    }
    return out.join(QStringLiteral(";;"));
}

QString userFilesFolder()
{
    // A system installation is one that nobody writes into.
    if (isSystemInstallation(InstallDir::path()))
        return QDir::homePath();
    return InstallDir::file(QStringLiteral("/Data"));
}

QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    return ask(false, parent, title, filter, folder);
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    return ask(true, parent, title, filter, folder);
}

void FileDialogSeam::setAnswerer(Answerer a)
{
    // Setting an answerer starts a fresh record, so calls() lists only what this answerer has
    // seen.
    answerer() = std::move(a);
    recorded().clear();
}

void FileDialogSeam::answerAlways(const QString& fileName)
{
    setAnswerer([fileName](const FileDialogCall&) { return fileName; });
}

void FileDialogSeam::reset()
{
    answerer() = nullptr;
    recorded().clear();
}

const QList<FileDialogCall>& FileDialogSeam::calls()
{
    return recorded();
}

bool FileDialogSeam::intercept(const FileDialogCall& call, QString& answer)
{
    // An empty function means no test is answering, and the real dialog opens.
    if (!answerer())
        return false;
    // The call is recorded before the answerer runs, so calls() contains it even when the
    // answerer's result is empty.
    recorded().append(call);
    answer = answerer()(call);
    return true;
}

}  // namespace datelark
