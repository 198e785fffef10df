/*
 * Draws a line of text turned to read upwards. A white shadow sits one pixel off, and the text
 * itself is a darker shade of the palette's window colour, so it looks embossed on that
 * background.
 */
#include "look/vertical_label.h"

#include "look/fonts.h"

#include <QPainter>

namespace datelark::look {

VerticalLabel::VerticalLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setFont(fontPixels(Face::ComicSans, 15, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void VerticalLabel::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QSize VerticalLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    // Width and height are swapped: across is one line height plus 2, along is the text advance
    // plus 4 pixels at each end.
    return {fm.height() + 2, fm.horizontalAdvance(m_text) + 8};
}

QSize VerticalLabel::minimumSizeHint() const
{
    return {QFontMetrics(font()).height() + 2, 0};
}

void VerticalLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    // Reads from bottom to top: rotate the coordinate system so that x runs upwards.
    p.translate(0, height());
    p.rotate(-90);
    // In the turned coordinate system, x runs along the widget's height and y across its width,
    // starting 4 pixels in.
    const QRect area(4, 0, height() - 8, width());
    const QColor base = palette().color(QPalette::Window);
    p.setPen(QColor(Qt::white));
    p.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    p.setPen(base.darker(170));
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

}  // namespace datelark::look
