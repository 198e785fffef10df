#include "look/picture_label.h"

#include <QMouseEvent>

namespace datelark::look {

PictureLabel::PictureLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
}

PictureLabel::PictureLabel(const QPixmap& picture, QWidget* parent)
    : PictureLabel(parent)
{
    setPicture(picture);
}

void PictureLabel::setPicture(const QPixmap& picture)
{
    setPixmap(picture);
    if (!picture.isNull())
        setFixedSize(picture.deviceIndependentSize().toSize());
}

void PictureLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void PictureLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void PictureLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit left();
}

}  // namespace datelark::look
