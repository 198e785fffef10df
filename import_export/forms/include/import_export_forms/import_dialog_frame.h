#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QVBoxLayout;
class QWidget;

namespace datelark {
namespace look {
class SideStrip;
}

// The frame the Control Center's import dialogs share: a cream dialog of a fixed size in Tahoma
// 8 points with the side strip "Datelark Control Center" along its left edge.
struct ImportDialogFrame {
    look::SideStrip* strip = nullptr;
    QWidget* body = nullptr;         // beside the strip
    QVBoxLayout* column = nullptr;   // of the body, where the dialog's parts go from the top
};
ImportDialogFrame buildImportDialogFrame(QDialog* dialog, const QString& title, const QSize& size);

}  // namespace datelark
