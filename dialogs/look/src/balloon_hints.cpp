/*
 * Sets the application-wide tooltip palette, Tahoma 8 pt font and a stylesheet rule so that hints
 * draw as rounded pale-yellow balloons; before a QApplication exists it does nothing.
 */
#include "look/balloon_hints.h"

#include "look/fonts.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace datelark::look {

void installBalloonHints()
{
    if (!qApp)
        return;
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::ToolTipText, QColor(Qt::black));
    QToolTip::setPalette(pal);
    QToolTip::setFont(faceFont(Face::Tahoma, 8));
    const QString rule = QStringLiteral(
        "QToolTip { background-color: #FFFFE1; color: black; border: 1px solid #767676;"
        " border-radius: 6px; padding: 3px 6px; }");
    // The rule is appended only while the stylesheet names no QToolTip, so a second call or a
    // tooltip rule set elsewhere is left as it stands.
    if (!qApp->styleSheet().contains(QStringLiteral("QToolTip")))
        qApp->setStyleSheet(qApp->styleSheet() + rule);
}

}  // namespace datelark::look
