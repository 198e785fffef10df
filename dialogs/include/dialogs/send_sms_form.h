#pragma once

#include "service/account_query.h"
#include "service/background_request.h"
#include "service/poll_timer.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

#include "model/reminder_event.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimer;
namespace datelark::look {
class FlatButton;
class FooterStrip;
class GroupBox;
class Panel;
class PictureLabel;
class SideStrip;
class TextPanel;
}  // namespace datelark::look

// The Send SMS dialog of the reminder window program: a short text sent at once to a mobile
// number, paid from the account's SMS balance. The opener puts the phone into RzEdit1 (or not,
// from the command line with "0"), hands over the event it was opened for, and shows it modally.
class TSendSMSForm final : public QDialog {
    Q_OBJECT
public:
    explicit TSendSMSForm(QWidget* parent = nullptr);

    datelark::look::SideStrip* LeftStrip = nullptr;
    datelark::look::PictureLabel* Image2 = nullptr;  // starts the Control Center
    datelark::look::TextPanel* RzPanel36 = nullptr;  // the balance
    datelark::look::PictureLabel* Image19 = nullptr;  // refresh the balance
    datelark::look::PictureLabel* Image20 = nullptr;  // top up
    datelark::look::GroupBox* RzGroupBox6 = nullptr;
    datelark::look::Panel* RzMemo1Frame = nullptr;
    QPlainTextEdit* RzMemo1 = nullptr;
    datelark::look::Panel* RzEdit1Frame = nullptr;
    QLineEdit* RzEdit1 = nullptr;
    QLabel* RzLabel9 = nullptr;  // digits still missing
    QLabel* Image3 = nullptr;    // valid-number mark
    datelark::look::FlatButton* TemplateButton = nullptr;  // "Шаблон"
    QMenu* TemplateMenu = nullptr;
    datelark::look::FooterStrip* RzGroupBox1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    datelark::look::FlatButton* RzButton7 = nullptr;  // send
    QTimer* Timer8 = nullptr;  // balance poll
    QTimer* Timer3 = nullptr;  // send poll

    // The event the dialog was opened for (an entry of ActualEvents), or none. A valid number
    // typed in the dialog becomes its phone; when the dialog closes it goes to that event as the
    // event store holds it then (the list may have been read anew meanwhile), and the events file
    // is written.
    void setEvent(std::shared_ptr<TReminderEvent> event);
    TReminderEvent* event() const { return m_event.get(); }
    void setCommandLineMode(bool on) { m_commandLineMode = on; }
    bool commandLineMode() const { return m_commandLineMode; }
    // Called when the dialog is shown, with the command-line mode: the reminder window stops its
    // auto-hide there (and turns itself fully transparent in command-line mode).
    void setShowHook(std::function<void(bool commandLineMode)> hook) { m_showHook = std::move(hook); }

    bool phoneChanged() const { return m_phoneChanged; }
    int smsCount() const { return SMSCnt; }
    QString messageText() const { return m_messageText; }
    QString recipient() const { return m_recipient; }
    QColor memoColor() const { return m_memoColor; }
    QColor phoneColor() const { return m_phoneColor; }
    QColor balanceColor() const;
    // The template lines behind the menu items, in file order.
    QStringList templates() const { return m_templates; }

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void RzMemo1Change();
    void RzEdit1Change();
    void MenuItemClick(int index);
    void Image19Click();
    void Image20Click();
    void Image20MouseMove();
    void Image20MouseLeave();
    void Image2Click();
    void RzButton7Click();
    void Timer8Timer();
    void Timer3Timer();
    void CheckControls();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void loadTemplates();
    void setMemoColor(const QColor& color);
    void setPhoneColor(const QColor& color);
    std::shared_ptr<TReminderEvent> eventInStore() const;

    std::shared_ptr<TReminderEvent> m_event;
    TReminderEvent m_eventAtOpen;  // its identity (date, description, group) and phone
    QString m_typedPhone;          // the last valid number typed
    bool m_commandLineMode = false;
    bool m_phoneChanged = false;
    bool m_closed = false;
    bool m_inMemoChange = false;
    bool m_inPhoneChange = false;
    int SMSCnt = 0;
    int SMSLth = 160;
    QString m_messageText;
    QString m_recipient;
    QColor m_memoColor;
    QColor m_phoneColor;
    QStringList m_templates;
    std::function<void(bool)> m_showHook;

    datelark::BackgroundRequest<datelark::AccountAnswer> m_balance{0, -2};
    datelark::BackgroundRequest<int> m_send{-1, -2};
    std::unique_ptr<datelark::PollTimer> m_balancePoll;
    std::unique_ptr<datelark::PollTimer> m_sendPoll;
    datelark::RefreshFrames m_frames;
};
