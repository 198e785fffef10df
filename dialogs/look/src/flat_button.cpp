/*
 * Draws a flat push button entirely by hand: paintEvent fills the face, draws the frame, lays out
 * the icon and caption, and adds the focus and menu marks. enterEvent and leaveEvent set m_hot.
 * The frame lights only while hot tracking is on, the mouse is over the button and the button is
 * enabled. The caption colour is read from the palette's ButtonText, which setTextColor writes
 * into all three colour groups. Each colour setter repaints at once.
 */
#include "look/flat_button.h"

#include "look/colors.h"
#include "look/fonts.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace datelark::look {

FlatButton::FlatButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , m_face(toQColor(kButtonFace))
    , m_frame(toQColor(kButtonFrame))
    , m_highlight(toQColor(kGreen))
{
    // Verdana 8 pt is set before the first sizeHint, which measures the caption with this font.
    setFont(faceFont(Face::Verdana, 8));
    setFlat(true);
    setAutoDefault(false);
    // WA_Hover makes the widget receive the enter and leave events that drive m_hot.
    setAttribute(Qt::WA_Hover);
}

void FlatButton::setFaceColor(const QColor& color)
{
    m_face = color;
    update();
}

void FlatButton::setFrameColor(const QColor& color)
{
    m_frame = color;
    update();
}

void FlatButton::setHighlightColor(const QColor& color)
{
    m_highlight = color;
    update();
}

void FlatButton::setHotTracking(bool on)
{
    m_hotTracking = on;
    update();
}

void FlatButton::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, color);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    // The Disabled group is written too, because paintEvent reads that group while the button is
    // off; the caption keeps this colour either way.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, color);
    setPalette(pal);
}

QColor FlatButton::textColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}

QSize FlatButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 16 pixels are padding, 8 on each side of the caption.
    int width = fm.horizontalAdvance(text()) + 16;
    if (!icon().isNull())
        width += iconSize().width() + 4;
    // Example: a caption 40 px wide gives 56, raised to the 60-pixel minimum; the height is the
    // font height plus 8, at least 22.
    return {qMax(width, 60), qMax(fm.height() + 8, 22)};
}

void FlatButton::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    update();
    QPushButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event)
{
    m_hot = false;
    update();
    QPushButton::leaveEvent(event);
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The rectangle is shrunk by one pixel at the right and bottom so that a one-pixel drawRect
    // frame stays inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    QColor face = m_face;
    if (isDown() || isChecked())
        face = face.darker(110);
    p.fillRect(r, face);

    const bool lit = m_hotTracking && m_hot && isEnabled();
    p.setPen(QPen(lit ? m_highlight : m_frame, 1));
    p.drawRect(r);
    // While lit, a second line just inside the first makes the highlight frame two pixels wide.
    if (lit) {
        p.setPen(QPen(m_highlight, 1));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }

    QRect content = r.adjusted(4, 1, -4, -1);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QFontMetrics fm(font());
        const int total = size.width() + 4 + fm.horizontalAdvance(text());
        // The icon and caption are centred as one block; a block wider than the content starts at
        // its left edge. Example: content 100 wide and a block of 70 give x = left + 15.
        const int x = content.left() + qMax(0, (content.width() - total) / 2);
        const QPixmap pixmap = icon().pixmap(size, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(x, content.top() + (content.height() - size.height()) / 2, pixmap);
        content.setLeft(x + size.width() + 4);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    } else {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

    if (hasFocus()) {
        // Keyboard users see where Return and Space act.
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }

    // A button with a menu gets a small filled downward triangle about nine pixels in from the
    // right edge.
    if (menu()) {
        const int x = r.right() - 9;
        const int y = r.center().y();
        p.setBrush(palette().color(QPalette::ButtonText));
        p.setPen(Qt::NoPen);
        const QPoint arrow[3] = {{x, y - 2}, {x + 6, y - 2}, {x + 3, y + 2}};
        p.drawPolygon(arrow, 3);
    }
}

}  // namespace datelark::look
