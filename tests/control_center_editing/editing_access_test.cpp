// Both dialogs as assistive tools and keyboard users meet them.

#include "editing_fixture.h"

#include "cc_editing/color_edit.h"
#include "cc_editing/event_form.h"
#include "cc_editing/group_form.h"
#include "cc_editing/icon_choice.h"
#include "look/picture_label.h"

#include <QAccessible>
#include <QComboBox>
#include "cc_editing/date_field.h"
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace datelark;
using namespace datelark::test;

namespace {

// One control to check: the widget, the name it must have, and whether it must offer a press
// action.
struct Control {
    QWidget* widget;
    const char* name;
    bool pressable;
};

// Every control is named, pictures and buttons can be pressed, and Tab walks through all of
// them in order, starting from the first.
void expectAccessible(QWidget& dialog, const std::vector<Control>& controls)
{
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control.widget);
        ASSERT_NE(accessible, nullptr);
        // Plain drop-downs are checked through their label; the icon choice speaks its own name,
        // as IconChoiceSpeaksTheChosenPicture shows.
        if (qobject_cast<QComboBox*>(control.widget) && !qobject_cast<cc::IconChoice*>(control.widget)) {
            // On Linux a drop-down's name is its value; screen readers take the caption from the
            // label it is labelled by.
            EXPECT_EQ(control.widget->accessibleName(), QString::fromUtf8(control.name));
            const auto labels = accessible->relations(QAccessible::Label);
            ASSERT_FALSE(labels.isEmpty());
            // The first label relation must carry a caption.
            EXPECT_FALSE(labels.first().first->text(QAccessible::Name).isEmpty());
        } else {
            EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(control.name));
        }
        if (control.pressable) {
            ASSERT_NE(accessible->actionInterface(), nullptr);
            EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        EXPECT_NE(control.widget->focusPolicy() & Qt::TabFocus, 0);
    }
    // The dialog is made active first, so that focus and Tab key presses reach it.
    QApplication::setActiveWindow(&dialog);
    controls.front().widget->setFocus();
    // For each later control, Tab is pressed up to three times while the focus stays on the same
    // widget, then the control must hold the focus.
    for (std::size_t i = 1; i < controls.size(); ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // A date editor's Tab walks its day, month and year before leaving it.
        QWidget* from = QApplication::focusWidget();
        for (int step = 0; step < 3 && QApplication::focusWidget() == from; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // An editable drop-down takes the focus in its line edit.
        while (focused && focused != controls[i].widget && focused->parentWidget() != controls[i].widget)
            focused = nullptr;
        // On failure, the message names the widget that has the focus instead.
        EXPECT_NE(focused, nullptr) << "Tab did not reach " << controls[i].name << ", but "
                                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                    : std::string("nothing"));
    }
}

// Adds nothing to EditingTest; it only gives these tests their own name.
class EditingAccessTest : public EditingTest {};

}  // namespace

TEST_F(EditingAccessTest, EventDialogControls)
{
    // The dialog has one group to list.
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.Image2Click();  // the contact rows shown
    form.RzMemo1->setPlainText(QStringLiteral("Встреча"));  // "Готово" enabled
    expectAccessible(form, {
                               {form.RzDateTimeEdit1, "Дата", false},
                               {form.RzImageComboBox1, "Группа", false},
                               {form.Image1, "Добавить группу", true},
                               {form.RzMemo1, "Событие", false},
                               {form.RzComboBox1, "Предупреждать за (дн.)", false},
                               {form.RzImageComboBox2, "СМС напоминание", false},
                               {form.Image2, "Скрыть контакты", true},
                               {form.RzEdit2, "E-Mail", false},
                               {form.RzEdit1, "Телефон", false},
                               {form.RzButton2, "Отмена", true},
                               {form.RzButton1, "Готово", true},
                           });
}

TEST_F(EditingAccessTest, EventDialogPicturesActFromTheKeyboardAndByPress)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.Image2->setFocus();
    // Space on the focused picture shows the contacts; the press action then hides them again.
    QTest::keyClick(form.Image2, Qt::Key_Space);
    EXPECT_TRUE(form.contactsShown());
    QAccessible::queryAccessibleInterface(form.Image2)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(form.contactsShown());
}

TEST_F(EditingAccessTest, IconChoiceSpeaksTheChosenPicture)
{
    TGroupAForm form(host, nullptr);
    form.show();
    // Index 4 is spoken as "Иконка 5": the number in the value is the index plus one.
    form.RzImageComboBox1->setCurrentIndex(4);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.RzImageComboBox1);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Иконка для событий"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Иконка 5"));
}

TEST_F(EditingAccessTest, GroupDialogControls)
{
    TGroupAForm form(host, nullptr);
    form.show();
    form.RzEdit1->setText(QStringLiteral("Работа"));  // "Готово" enabled
    expectAccessible(form, {
                               {form.RzEdit1, "Название", false},
                               {form.RzColorEdit1, "Цвет для событий", false},
                               {form.RzImageComboBox1, "Иконка для событий", false},
                               {form.RzComboBox1, "Предупреждать за (дн.)", false},
                               {form.RzImageComboBox2, "СМС напоминание", false},
                               {form.RzButton2, "Отмена", true},
                               {form.RzButton1, "Готово", true},
                           });
}
