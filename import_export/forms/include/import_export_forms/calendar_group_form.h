#pragma once

#include <QDialog>

class QComboBox;

namespace datelark {
namespace look {
class FlatButton;
class FooterStrip;
class GroupBox;
class SideStrip;
}  // namespace look

// "Импорт календаря": the group that receives the events of an iCalendar file. The groups are
// offered in list order, each with its picture, then "Без группы".
class CalendarGroupForm final : public QDialog {
    Q_OBJECT
public:
    explicit CalendarGroupForm(QWidget* parent = nullptr);

    look::SideStrip* LeftStrip = nullptr;
    look::GroupBox* GroupFrame = nullptr;
    QComboBox* GroupChoice = nullptr;
    look::FooterStrip* Footer = nullptr;
    look::FlatButton* CancelButton = nullptr;  // "Отмена"
    look::FlatButton* ReadyButton = nullptr;   // "Готово"

    // The chosen group's id; empty for "Без группы".
    QString groupId() const;
};

}  // namespace datelark
