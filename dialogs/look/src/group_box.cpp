#include "look/group_box.h"

#include "look/colors.h"
#include "look/fonts.h"

#include <QPainter>

namespace datelark::look {

GroupBox::GroupBox(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_titleFont(faceFont(Face::Verdana, 8, true))
    , m_titleColor(toQColor(kBlack))
{
    const int top = QFontMetrics(m_titleFont).height() + 2;
    setContentsMargins(6, top, 6, 6);
    setAccessibleName(m_title.trimmed());
}

void GroupBox::setTitle(const QString& title)
{
    m_title = title;
    // The caption is painted, so a screen reader hears it only through the accessible name (the
    // notifier's " Актуальные события (N):" carries the count).
    setAccessibleName(title.trimmed());
    update();
}

void GroupBox::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(m_titleFont);
    const int lineY = fm.height() / 2;
    const QRectF frame = QRectF(rect()).adjusted(0.5, lineY + 0.5, -0.5, -0.5);
    const int textWidth = qMin(fm.horizontalAdvance(m_title), width() - 16);
    const QRect titleRect(8, 0, m_title.isEmpty() ? 0 : textWidth + 2, fm.height());
    // The caption interrupts the line instead of painting over it, so any background shows through.
    p.setClipRegion(QRegion(rect()).subtracted(QRegion(titleRect)));
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    p.drawRoundedRect(frame, 4, 4);
    p.setClipping(false);

    if (m_title.isEmpty())
        return;
    p.setFont(m_titleFont);
    p.setPen(m_titleColor);
    p.drawText(titleRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

}  // namespace datelark::look
