/*
 * Paints a widget's background in one colour with one of several border styles, and keeps the
 * contents margins in step with the border so that child layouts stay clear of it. Each setter
 * stores its value and repaints; those that change how thick the border is also recompute the
 * margins through updateMargins. TextPanel draws a single centred line of text on top of the
 * panel, inside those margins.
 */
#include "look/panel.h"

#include "look/colors.h"

#include <QPainter>
#include <QPainterPath>

namespace datelark::look {

Panel::Panel(QWidget* parent)
    : QWidget(parent)
    , m_color(toQColor(kCream))
{
    // Not opaque: a FlatRounded panel leaves its rounded corners unpainted, so what lies behind
    // must show through there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    updateMargins();
}

void Panel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void Panel::setBorder(Border border)
{
    m_border = border;
    updateMargins();
    update();
}

void Panel::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void Panel::setBorderWidth(int width)
{
    // A width below 1 becomes 1. The margins follow because Raised and FlatRounded reserve width +
    // 1 pixels, so a width of 2 gives margins of 3.
    m_borderWidth = qMax(1, width);
    updateMargins();
    update();
}

void Panel::setTopLineOffset(int offset)
{
    m_topLineOffset = qMax(0, offset);
    // No margin update is needed: a TopLine panel reserves no margin, and the line is drawn over
    // the contents area.
    update();
}

void Panel::updateMargins()
{
    int m = 0;
    switch (m_border) {
    case Border::None:
    case Border::TopLine:
        m = 0;
        break;
    case Border::Grooved:
    case Border::Lowered:
        m = 2;
        break;
    case Border::FlatRounded:
    case Border::Raised:
        m = m_borderWidth + 1;
        break;
    }
    setContentsMargins(m, m, m, m);
}

QColor Panel::frameColor() const
{
    // While no valid border colour is set, the frame uses the panel colour darkened by a factor of
    // 160 percent.
    return m_borderColor.isValid() ? m_borderColor : m_color.darker(160);
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor light(Qt::white);
    const QColor dark = m_color.darker(150);

    if (m_border == Border::FlatRounded) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The path is inset by half the pen width so that the stroke, which is centred on the
        // path, stays inside the widget.
        const qreal half = m_borderWidth / 2.0;
        path.addRoundedRect(QRectF(r).adjusted(half, half, -half, -half), 4, 4);
        p.fillPath(path, m_color);
        p.setPen(QPen(frameColor(), m_borderWidth));
        p.drawPath(path);
        return;
    }

    p.fillRect(r, m_color);
    switch (m_border) {
    case Border::None:
    case Border::FlatRounded:
        break;
    // A dark line at the offset with a white one just below it gives an etched divider across the
    // full width.
    case Border::TopLine: {
        const int y = m_topLineOffset;
        p.setPen(dark);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(light);
        p.drawLine(r.left(), y + 1, r.right(), y + 1);
        break;
    }
    // Two outlines one pixel apart, dark then light, read as a groove.
    case Border::Grooved: {
        p.setPen(dark);
        p.drawRect(r.adjusted(0, 0, -2, -2));
        p.setPen(light);
        p.drawRect(r.adjusted(1, 1, -1, -1));
        break;
    }
    // Dark top and left edges with light bottom and right ones make the panel look sunk in.
    case Border::Lowered: {
        p.setPen(dark);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
    case Border::Raised: {
        const QColor frame = frameColor();
        p.setPen(QPen(frame, m_borderWidth));
        // For a width of 3, half is 1, so the rectangle is inset by 1 at the top and left and by 2
        // at the right and bottom; an odd width takes one pixel more on those two sides.
        const int half = m_borderWidth / 2;
        p.drawRect(r.adjusted(half, half, -half - (m_borderWidth % 2 ? 1 : 0), -half - (m_borderWidth % 2 ? 1 : 0)));
        // A lighter line just inside the top edge gives the raised look.
        p.setPen(frame.lighter(125));
        p.drawLine(r.left() + m_borderWidth, r.top() + m_borderWidth, r.right() - m_borderWidth,
                   r.top() + m_borderWidth);
        break;
    }
    }
}

TextPanel::TextPanel(QWidget* parent)
    : Panel(parent)
    , m_textColor(Qt::black)
{
}

void TextPanel::setText(const QString& text)
{
    m_text = text;
    // The size hint depends on the text, so the layout is told to ask for it again.
    updateGeometry();
    update();
}

void TextPanel::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

QSize TextPanel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // Across, the text width plus the margins plus 8 pixels; down, one line height plus the
    // margins plus 2.
    return {fm.horizontalAdvance(m_text) + m.left() + m.right() + 8, fm.height() + m.top() + m.bottom() + 2};
}

void TextPanel::paintEvent(QPaintEvent* event)
{
    // The background and border are painted first, then the text is centred in contentsRect so it
    // stays clear of the border.
    Panel::paintEvent(event);
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_textColor);
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

}  // namespace datelark::look
