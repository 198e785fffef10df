#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace datelark {

// The open and save dialogs of the import and export commands. Filters are written the suite's
// way, "Excel files |*.xls|Все файлы |*.*" (caption, pattern, caption, pattern). An empty name
// when the user cancels.
// Where the dialogs open: the installation's Data folder, or the home folder when the installation
// is a system one.
QString userFilesFolder();
QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder);
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder);

// "Excel files |*.xls|Все файлы |*.*" as Qt writes it: "Excel files (*.xls);;Все файлы (*)".
QString qtFileFilter(const QString& filter);

struct FileDialogCall {
    bool save = false;
    QString title;
    QString filter;
    QString folder;
};

// Lets tests answer the file dialogs: while an answerer is set, every call is recorded and
// answered by it without showing anything.
class FileDialogSeam final {
public:
    using Answerer = std::function<QString(const FileDialogCall&)>;
    static void setAnswerer(Answerer answerer);
    static void answerAlways(const QString& fileName);
    static void reset();
    static const QList<FileDialogCall>& calls();
    static bool intercept(const FileDialogCall& call, QString& answer);
};

}  // namespace datelark
