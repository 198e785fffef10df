#pragma once

#include "model/events.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace datelark::look {
class FlatButton;
class FooterStrip;
class Panel;
class PictureLabel;
class SideStrip;
}  // namespace datelark::look

namespace datelark::cc {
class DateField;
class DialogSmsRequest;
class EditingHost;
}

// The event dialog of the Control Center: date, group, text, warning period, the SMS reminder
// choice and the contact's e-mail and phone. The opener sets the host's edit mode ("a" adds an
// event, "e" edits E1) before creating it and shows it modally.
class TForm2 final : public QDialog {
    Q_OBJECT
public:
    // SMS choice states.
    static constexpr int kSmsNone = 0;       // the event has no scheduled SMS
    static constexpr int kSmsScheduled = 1;  // it has one (its status is not empty)
    static constexpr int kSmsSchedule = 11;  // schedule on saving
    static constexpr int kSmsCancel = 10;    // cancel on saving

    // Outer heights of the window, contacts hidden and shown (the client area is 412 by 299).
    static constexpr int kCollapsedHeight = 299;
    static constexpr int kExpandedHeight = 365;

    // parent: null takes the host's dialog parent.
    TForm2(datelark::cc::EditingHost& host, TReminderEventPtr E1, QWidget* parent = nullptr);
    ~TForm2() override;

    TReminderEventPtr E1;  // the edited event; null when adding until "Готово" makes one
    int SmsState = kSmsNone;

    datelark::look::SideStrip* LeftStrip = nullptr;
    datelark::cc::DateField* RzDateTimeEdit1 = nullptr;  // "Дата:"
    QComboBox* RzImageComboBox1 = nullptr;        // "Группа: "
    datelark::look::PictureLabel* Image1 = nullptr;  // add a group
    datelark::look::Panel* RzMemo1Frame = nullptr;
    QPlainTextEdit* RzMemo1 = nullptr;            // "Событие:"
    QComboBox* RzComboBox1 = nullptr;             // "Предупреждать за:  " … "дн."
    QLabel* DaysCaption = nullptr;                // "дн.", hidden while the group's period is chosen
    QComboBox* RzImageComboBox2 = nullptr;        // "СМС напоминание:  "
    datelark::look::Panel* RzPanel3 = nullptr;    // contacts header
    datelark::look::PictureLabel* Image2 = nullptr;  // contacts toggle
    QWidget* ContactsPanel = nullptr;             // the e-mail and phone rows
    QLineEdit* RzEdit2 = nullptr;                 // "E-Mail:"
    datelark::look::Panel* RzEdit1Frame = nullptr;
    QLineEdit* RzEdit1 = nullptr;                 // "Телефон:"
    QLabel* RzLabel9 = nullptr;                   // digit counter
    QLabel* Image3 = nullptr;                     // check mark of a mobile number
    datelark::look::FooterStrip* RzGroupBox1 = nullptr;
    QLabel* RzLabel1 = nullptr;                   // footer caption
    datelark::look::FlatButton* RzButton2 = nullptr;  // "Отмена"
    datelark::look::FlatButton* RzButton1 = nullptr;  // "Готово"

    QString editMode() const { return m_editMode; }
    // The SMS request of "Готово", under way on a worker until its answer closes the dialog.
    datelark::cc::DialogSmsRequest& smsRequest() const { return *m_smsRequest; }
    bool contactsShown() const { return m_contactsShown; }
    QColor memoColor() const { return m_memoColor; }
    QColor phoneColor() const { return m_phoneColor; }

    // The SMS list's entries.
    static constexpr int kSmsNo = 0;          // "Нет"
    static constexpr int kSmsPlanned = 1;     // "Запланировано"

public slots:
    void FormCreate();
    void FormActivate();
    void CheckControls();
    void RzMemo1Change();
    void RzComboBox1Change();
    void RzEdit1Change();
    void RzImageComboBox2Change();
    void Image1Click();
    void Image2Click();
    void RzButton1Click();
    void RzButton2Click();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Return in the text (which keeps no line breaks) presses "Готово" as it does elsewhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGroups();
    // The "как у группы (N дн.)" entry follows the chosen group.
    void showGroupPeriod();
    void store();
    // True when a request went out: its answer closes the dialog.
    bool applySmsChoice();
    void finish();
    void setMemoColor(const QColor& color);
    void setPhoneColor(const QColor& color);
    void selectSms(int index);

    datelark::cc::EditingHost& m_host;
    std::unique_ptr<datelark::cc::DialogSmsRequest> m_smsRequest;
    QString m_editMode;
    bool m_activated = false;
    bool m_contactsShown = false;
    bool m_inMemoChange = false;
    bool m_inPhoneChange = false;
    bool m_inSmsChange = false;
    // Editing an event of a deleted group: its group id stays until a group is picked.
    bool m_keepsOwnGroup = false;
    QColor m_memoColor;
    QColor m_phoneColor;
};
