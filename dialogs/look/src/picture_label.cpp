/*
 * Turns a label that shows one picture into something the user can press with the left mouse
 * button, or with Space or Enter while it has focus, emitting clicked; it also reports hover
 * through entered and left. The first construction installs an accessibility factory, so assistive
 * tools see each such label as a pressable button or a plain graphic. It is named by its
 * accessible name or its hint. A focus rectangle is painted over the picture while it has focus.
 */
#include "look/picture_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace datelark::look {
namespace {

// A picture as assistive tools see it: a button named by its hint that can be pressed, or, when it
// only shows something, a graphic named by its hint.
class PictureLabelAccessible final : public QAccessibleWidget {
public:
    explicit PictureLabelAccessible(PictureLabel* label)
        : QAccessibleWidget(label, label->isClickable() ? QAccessible::Button : QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // An empty accessible name falls back to the hint.
            return name.isEmpty() ? widget()->toolTip() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (label()->isClickable())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // A press from assistive tools goes through press, so it does nothing while the label is
        // not clickable.
        if (actionName == pressAction() && label()->isClickable())
            label()->press();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    PictureLabel* label() const { return static_cast<PictureLabel*>(widget()); }
};

QAccessibleInterface* pictureLabelAccessible(const QString&, QObject* object)
{
    // Returns nullptr for any other object, so Qt goes on to look for another interface.
    if (auto* label = qobject_cast<PictureLabel*>(object))
        return new PictureLabelAccessible(label);
    return nullptr;
}

void installAccessibleFactoryOnce()
{
    // A function-local static runs its initialiser once, so the factory is installed only on the
    // first construction.
    static const bool installed = [] {
        QAccessible::installFactory(pictureLabelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

PictureLabel::PictureLabel(QWidget* parent)
    : QLabel(parent)
{
    installAccessibleFactoryOnce();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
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
    // The fixed size is the picture's logical size, so a 32×32 pixmap at device pixel ratio 2
    // gives a 16×16 label. A null picture leaves the size as it was.
    if (!picture.isNull())
        setFixedSize(picture.deviceIndependentSize().toSize());
}

void PictureLabel::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
}

void PictureLabel::press()
{
    if (m_clickable)
        emit clicked();
}

void PictureLabel::setKeyboardReach(bool on)
{
    // Unlike setClickable, this also lets a mouse click give the label focus.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

bool PictureLabel::event(QEvent* event)
{
    // The name follows the hint, so a status picture reads out its present state.
    if (event->type() == QEvent::ToolTipChange) {
        setAccessibleName(toolTip());
    }
    return QLabel::event(event);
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
    // A click needs a left press that started on this label and a release still inside it;
    // dragging off before releasing cancels it.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored, so holding a key down presses only once; keys this method does
        // not handle go to QLabel.
        if (m_clickable && focusPolicy() != Qt::NoFocus && !event->isAutoRepeat()) {
            press();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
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

void PictureLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // QLabel draws no focus indication of its own, so the style's focus frame is added over the
    // whole label.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace datelark::look
