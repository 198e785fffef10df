/*
 * Gives an import dialog its common look and layout: the title, Tahoma 8, a fixed size and a cream
 * window background. Below that sits a row holding the side strip and a stretching body, whose
 * vertical column the dialog fills from the top. The returned struct holds plain pointers to
 * widgets parented to the dialog.
 */
#include "import_export_forms/import_dialog_frame.h"

#include "look/colors.h"
#include "look/fonts.h"
#include "look/strips.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace datelark {

ImportDialogFrame buildImportDialogFrame(QDialog* dialog, const QString& title, const QSize& size)
{
    dialog->setWindowTitle(title);
    dialog->setFont(look::faceFont(look::Face::Tahoma, 8));
    dialog->setFixedSize(size);
    dialog->setAutoFillBackground(true);
    QPalette cream = dialog->palette();
    cream.setColor(QPalette::Window, look::toQColor(look::kCream));
    dialog->setPalette(cream);

    auto* root = new QHBoxLayout(dialog);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    ImportDialogFrame frame;
    frame.strip = new look::SideStrip(QStringLiteral("Datelark Control Center"), false, dialog);
    root->addWidget(frame.strip);

    frame.body = new QWidget(dialog);
    // Stretch factor 1 gives the body all the width the strip leaves.
    root->addWidget(frame.body, 1);
    frame.column = new QVBoxLayout(frame.body);
    frame.column->setContentsMargins(8, 6, 8, 0);
    frame.column->setSpacing(4);
    return frame;
}

}  // namespace datelark
