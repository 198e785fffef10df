/*
 * A combo box whose entries show only pictures while each carries a spoken name for screen
 * readers. Its accessibility interface reports the widget's accessible name as Name and the
 * current entry's spoken text as Value.
 */
#include "cc_editing/icon_choice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace datelark::cc {

namespace {

class AccessibleIconChoice final : public QAccessibleWidget {
public:
    explicit AccessibleIconChoice(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ComboBox)
    {
    }

    // Value comes from the current entry's AccessibleTextRole, set by addPicture, because the
    // entries have no display text.
    QString text(QAccessible::Text t) const override
    {
        const auto* choice = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Name)
            return choice->accessibleName();
        if (t == QAccessible::Value)
            return choice->currentData(Qt::AccessibleTextRole).toString();
        return QAccessibleWidget::text(t);
    }

    // The single action opens the popup.
    QStringList actionNames() const override { return {showMenuAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
    }
};

QAccessibleInterface* iconChoiceFactory(const QString& className, QObject* object)
{
    // The class name must match the widget's meta-object name exactly, including the namespace, or
    // Qt falls back to its default interface.
    if (className == QLatin1String("datelark::cc::IconChoice") && object && object->isWidgetType())
        return new AccessibleIconChoice(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

IconChoice::IconChoice(QWidget* parent)
    : QComboBox(parent)
{
    // A function-local static, so the factory is installed only once per process, on the first
    // construction.
    static const bool installed = [] {
        QAccessible::installFactory(iconChoiceFactory);
        return true;
    }();
    (void)installed;
    setIconSize(QSize(16, 16));
}

void IconChoice::addPicture(const QPixmap& picture, const QString& spoken, const QVariant& data)
{
    // Empty display text leaves only the icon visible; the spoken name goes into
    // AccessibleTextRole of the entry just appended, at count() - 1.
    addItem(QIcon(picture), QString(), data);
    setItemData(count() - 1, spoken, Qt::AccessibleTextRole);
}

}  // namespace datelark::cc
