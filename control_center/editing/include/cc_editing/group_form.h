#pragma once

#include "cc_editing/color_edit.h"
#include "cc_editing/icon_choice.h"
#include "model/events.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace datelark::look {
class FlatButton;
class FooterStrip;
class Panel;
class SideStrip;
}  // namespace datelark::look

namespace datelark::cc {
class DialogSmsRequest;
class EditingHost;
}

// The group dialog of the Control Center: name, colour, icon, warning period, and SMS reminders
// for the group's events. The opener sets the host's edit mode ("a" adds a group, "e" edits G1)
// before creating it and shows it modally.
class TGroupAForm final : public QDialog {
    Q_OBJECT
public:
    // parent: null takes the host's dialog parent.
    TGroupAForm(datelark::cc::EditingHost& host, TReminderGroupPtr G1, QWidget* parent = nullptr);
    ~TGroupAForm() override;

    TReminderGroupPtr G1;  // the edited group; null when adding until "Готово" makes one

    datelark::look::SideStrip* LeftStrip = nullptr;
    datelark::look::Panel* RzEdit1Frame = nullptr;
    QLineEdit* RzEdit1 = nullptr;                  // "Название:"
    datelark::cc::ColorEdit* RzColorEdit1 = nullptr;  // "Цвет и иконка для событий:"
    datelark::cc::IconChoice* RzImageComboBox1 = nullptr;  // the group's icon
    QComboBox* RzComboBox1 = nullptr;              // "Предупреждать за:  " … "дн."
    QComboBox* RzImageComboBox2 = nullptr;         // "СМС напоминание:  "
    datelark::look::FooterStrip* RzGroupBox1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    datelark::look::FlatButton* RzButton2 = nullptr;  // "Отмена"
    datelark::look::FlatButton* RzButton1 = nullptr;  // "Готово"

    // The SMS list's entries.
    static constexpr int kSmsNo = 0;        // "Нет"
    static constexpr int kSmsSchedule = 1;  // "Запланировать"

    QString editMode() const { return m_editMode; }
    QColor nameFrameColor() const { return m_nameFrameColor; }
    // The SMS request of "Готово", under way on a worker until its answer closes the dialog.
    datelark::cc::DialogSmsRequest& smsRequest() const { return *m_smsRequest; }

public slots:
    void FormCreate();
    void FormActivate();
    void RzEdit1Change();
    void RzComboBox1Change();
    void RzImageComboBox2Change();
    void RzButton1Click();
    void RzButton2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // True when a request went out: its answer closes the dialog.
    bool scheduleGroupEvents();
    void selectSms(int index);

    datelark::cc::EditingHost& m_host;
    std::unique_ptr<datelark::cc::DialogSmsRequest> m_smsRequest;
    QString m_editMode;
    bool m_activated = false;
    bool m_inSmsChange = false;
    QColor m_nameFrameColor;
};
