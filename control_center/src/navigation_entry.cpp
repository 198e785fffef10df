/*
 * A flat navigation button that draws its picture and word-wrapped caption itself. Two flags steer
 * the look: m_current, set by the window for the shown page, and m_hot, kept by the enter and
 * leave events while the mouse is over it. Either one turns the text blue and draws a rounded
 * frame; only the current entry fills that frame. It keeps an integer tag the window compares with
 * page indexes.
 */
#include "control_center/navigation_entry.h"

#include "look/colors.h"
#include "look/fonts.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace datelark {

namespace {

constexpr int kPictureSize = 24;
constexpr int kPadding = 6;

}  // namespace

NavigationEntry::NavigationEntry(const QString& caption, const QPixmap& picture, int tag, QWidget* parent)
    : QAbstractButton(parent), m_picture(picture), m_tag(tag)
{
    setText(caption);
    setAccessibleName(caption);
    // Strong focus lets the entries be reached by keyboard; the focus frame is drawn in
    // paintEvent.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(look::faceFont(look::Face::Verdana, 8, true));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavigationEntry::setCurrent(bool current)
{
    m_current = current;
    update();
}

QColor NavigationEntry::textColor() const
{
    return (m_current || m_hot) ? QColor(Qt::blue) : look::toQColor(look::kNavy);
}

QSize NavigationEntry::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Picture, a padding on each side of it and one after the text: with an 8-point text 60 pixels
    // wide this is 24 + 18 + 60 = 102 wide and 24 + 12 = 36 high.
    return {kPictureSize + 3 * kPadding + metrics.horizontalAdvance(text()), kPictureSize + 2 * kPadding};
}

void NavigationEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel past the pen so the 1-pixel antialiased frame is not clipped at the
    // edges.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (m_current || m_hot) {
        painter.setPen(QPen(QColor(Qt::blue), 1));
        painter.setBrush(m_current ? QColor(0xE8, 0xF0, 0xFF) : Qt::NoBrush);
        painter.drawRoundedRect(frame, 4, 4);
    }
    const int pictureTop = (height() - kPictureSize) / 2;
    if (!m_picture.isNull())
        painter.drawPixmap(QRect(kPadding, pictureTop, kPictureSize, kPictureSize), m_picture);
    painter.setPen(textColor());
    painter.setFont(font());
    // Text starts after the picture and its two paddings, at x = 36, and keeps one padding free on
    // the right.
    const QRect textRect(kPictureSize + 2 * kPadding, 0, width() - kPictureSize - 3 * kPadding, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void NavigationEntry::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavigationEntry::leaveEvent(QEvent* event)
{
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace datelark
