/*
 * Asks which group receives an imported iCalendar file's events. The constructor builds the shared
 * import frame and fills a combo box with every group in list order, each carrying its GroupId as
 * item data. The list ends with "Без группы", which carries an empty string. groupId reads the
 * current item's data, so a caller reads it after exec() has returned Accepted. Ready accepts the
 * dialog and Cancel rejects it.
 */
#include "import_export_forms/calendar_group_form.h"

#include "import_export_forms/import_dialog_frame.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/group_box.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "model/events.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace datelark {

using namespace look;

CalendarGroupForm::CalendarGroupForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CalendarGroupForm"));
    const ImportDialogFrame frame = buildImportDialogFrame(this, QStringLiteral("Импорт календаря"), QSize(400, 150));
    LeftStrip = frame.strip;
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;

    GroupFrame = new GroupBox(QStringLiteral(" Группа для импортируемых событий: "), body);
    GroupFrame->setObjectName(QStringLiteral("GroupFrame"));
    auto* groupRow = new QHBoxLayout(GroupFrame);
    groupRow->setContentsMargins(6, 16, 6, 6);
    GroupChoice = new QComboBox(GroupFrame);
    GroupChoice->setObjectName(QStringLiteral("GroupChoice"));
    GroupChoice->setAccessibleName(QStringLiteral("Группа для импортируемых событий"));
    // The visible text is only the name; the GroupId stored as item data is what groupId()
    // returns.
    for (const auto& group : Groups.GroupsList)
        GroupChoice->addItem(QIcon(groupIcon(group->ImageIndex)), group->GroupName, group->GroupId);
    // groupId() recognises "Без группы" by its empty data string. With no groups at all, it is the
    // only item.
    GroupChoice->addItem(QStringLiteral("Без группы"), QString());
    // The first group is preselected. With an empty group list, index 0 is "Без группы".
    GroupChoice->setCurrentIndex(0);
    groupRow->addWidget(GroupChoice, 1);
    column->addWidget(GroupFrame);
    column->addStretch(1);

    Footer = new FooterStrip(body);
    Footer->setObjectName(QStringLiteral("Footer"));
    Footer->caption()->setText(QStringLiteral(" Datelark Control Center "));
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new FlatButton(text, Footer);
        b->setObjectName(QLatin1String(name));
        b->setHighlightColor(toQColor(kGreen));
        b->setMinimumWidth(100);
        Footer->buttonRow()->addWidget(b);
        return b;
    };
    CancelButton = button("CancelButton", QStringLiteral("Отмена"));
    ReadyButton = button("ReadyButton", QStringLiteral("Готово"));
    // As the default button, Ready answers Enter, so the preselected group can be accepted without
    // the mouse.
    ReadyButton->setDefault(true);
    column->addWidget(Footer);

    connect(ReadyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    GroupChoice->setFocus();
}

QString CalendarGroupForm::groupId() const
{
    return GroupChoice->currentData().toString();
}

}  // namespace datelark
