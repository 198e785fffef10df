#pragma once

#include <QString>

class QWidget;

namespace datelark {

// What the Control Center's main window lends the import and export commands and the import
// dialog: itself as the parent of their boxes, its progress panel and the refresh of its lists.
class ImportExportHost {
public:
    virtual ~ImportExportHost() = default;

    virtual QWidget* mainWindow() = 0;
    // The progress panel over the form (which it disables); with a bar of `total` steps when
    // total > 0, the bar hidden otherwise.
    virtual void showProgress(QWidget* form, const QString& caption, int total) = 0;
    virtual void updateProgress(const QString& caption, int position) = 0;
    virtual void hideProgress() = 0;
    // The events of the current group tab and the group list, after an import.
    virtual void refreshLists() = 0;
};

}  // namespace datelark
