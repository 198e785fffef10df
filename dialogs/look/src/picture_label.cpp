#include "look/picture_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace datelark::look {
namespace {

// A picture that acts is a button to assistive tools, with the press action.
class AccessiblePicture final : public QAccessibleWidget {
public:
    explicit AccessiblePicture(PictureLabel* picture)
        : QAccessibleWidget(picture, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->toolTip() : name;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return static_cast<PictureLabel*>(widget())->acts() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            emit static_cast<PictureLabel*>(widget())->clicked();
    }
};

QAccessibleInterface* accessiblePictureFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("datelark::look::PictureLabel") && object && object->isWidgetType())
        return new AccessiblePicture(static_cast<PictureLabel*>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessiblePictureFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

PictureLabel::PictureLabel(QWidget* parent)
    : QLabel(parent)
{
    installAccessibleFactory();
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
}

void PictureLabel::connectNotify(const QMetaMethod& signal)
{
    QLabel::connectNotify(signal);
    if (!m_acts && signal == QMetaMethod::fromSignal(&PictureLabel::clicked)) {
        m_acts = true;
        setFocusPolicy(Qt::StrongFocus);
    }
}

void PictureLabel::setHint(const QString& hint)
{
    setToolTip(hint);
    setAccessibleName(hint);
}

void PictureLabel::keyPressEvent(QKeyEvent* event)
{
    if (m_acts && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PictureLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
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
