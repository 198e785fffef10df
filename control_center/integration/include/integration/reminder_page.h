#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace datelark {
class IntegrationHost;
namespace look {
class FlatButton;
class GroupBox;
}  // namespace look
}  // namespace datelark

// The reminder window page of the Control Center ("Окно напоминания"): after how many seconds the
// reminder window hides itself, its preview, the desktop gadget and the tray notifier in the
// user's autostart list.
class TReminderPage final : public QWidget {
    Q_OBJECT
public:
    explicit TReminderPage(datelark::IntegrationHost& host, QWidget* parent = nullptr);

    // The tray notifier button's tag: 0 not installed ("Установить"), 1 installed ("Удалить").
    static constexpr int kNotInstalled = 0;
    static constexpr int kInstalled = 1;

    datelark::look::GroupBox* RzGroupBox1 = nullptr;  // " Окно напоминания: "
    QLabel* RzLabel1 = nullptr;
    QLabel* RzLabel2 = nullptr;                       // "Скрывать окно через: "
    QComboBox* RzComboBox1 = nullptr;                 // hide-after seconds
    QLabel* RzLabel3 = nullptr;                       // "сек."
    datelark::look::FlatButton* RzButton8 = nullptr;  // "Просмотреть окно"
    QCheckBox* LoginCheckBox = nullptr;               // the reminder window at every login

    datelark::look::GroupBox* RzGroupBox2 = nullptr;  // " Гаджет для рабочего стола: "
    QLabel* RzLabel4 = nullptr;
    datelark::look::FlatButton* RzButton9 = nullptr;  // gadget "Установить"

    datelark::look::GroupBox* RzGroupBox3 = nullptr;  // " Окно напоминания для Tray: "
    QLabel* RzLabel5 = nullptr;
    datelark::look::FlatButton* RzButton10 = nullptr;  // tray notifier, its tag in notifierTag()

    int notifierTag() const { return m_notifierTag; }

    // The choices of the hide-after list: "5" to "55" in steps of 5, then "120" to "300".
    static QStringList hideAfterChoices();
    // Selects the choice equal to the stored value of "N"; none when there is no such choice.
    void selectHideAfter(const QString& value);

public slots:
    // The page is shown: the tray notifier button and the login check box from the autostart entries.
    void TabSheet3Show();
    // Checked: the reminder window comes at every login; unchecked: this user switched it off.
    void LoginCheckBoxClick(bool checked);
    void RzComboBox1Change();
    void RzButton8Click();
    void RzButton9Click();
    void RzButton10Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setNotifierTag(int tag);

    datelark::IntegrationHost& m_host;
    int m_notifierTag = kNotInstalled;
    bool m_selecting = false;
};
