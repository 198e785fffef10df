#pragma once

#include "service/background_request.h"
#include "service/poll_timer.h"
#include "service/sms_scheduling.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QTimer;

namespace datelark {
class GroupTabBar;
class ProgressPanel;
class ReportListModel;
class ReportView;
class SmsPageHost;
namespace look {
class FlatButton;
class GroupBox;
class Panel;
class PictureLabel;
class TextPanel;
}  // namespace look
}  // namespace datelark

// The SMS page of the Control Center ("СМС напоминание"): the phone number confirmed by an SMS
// code, the balance with its refresh and top-up, and the SMS reminders of the checked events of a
// group scheduled or cancelled at once. The main window hands over its polls `Timer2` (bulk
// scheduling) and `Timer4` (code SMS), and calls Timer8Tick() and AccountAnswered() from its
// account poll `Timer8`.
class TSmsPage final : public QWidget {
    Q_OBJECT
public:
    TSmsPage(datelark::SmsPageHost& host, QTimer* timer2, QTimer* timer4, QWidget* parent = nullptr);
    ~TSmsPage() override;

    static constexpr int kOneRowHeight = 56;
    static constexpr int kTwoRowHeight = 83;

    datelark::look::GroupBox* RzGroupBox4 = nullptr;  // " СМС напоминание: "
    QLabel* InfoText = nullptr;

    datelark::look::Panel* AccountPanel = nullptr;   // 56 or 83 pixels high
    datelark::look::GroupBox* PhoneBox = nullptr;    // " Ваш номер телефона: "
    QLabel* DigitsLeft = nullptr;                    // "Осталось ввести цифр"
    QLabel* PhonePicture = nullptr;
    QLabel* ConfirmedMark = nullptr;                 // "Номер подтвержден"
    QLabel* UnconfirmedMark = nullptr;               // "Номер не подтвержден"
    QLabel* PhonePrefix = nullptr;                   // "+7"
    datelark::look::Panel* PhoneEditFrame = nullptr;
    QLineEdit* PhoneEdit = nullptr;
    datelark::look::FlatButton* GetCodeButton = nullptr;  // "Получить код"
    datelark::look::GroupBox* BalanceBox = nullptr;  // " Ваш баланс: "
    datelark::look::TextPanel* BalancePanel = nullptr;
    datelark::look::PictureLabel* RefreshBalanceImage = nullptr;  // "Обновить баланс"
    datelark::look::PictureLabel* TopUpImage = nullptr;           // "Пополнить баланс"
    QWidget* CodeRow = nullptr;
    QLabel* CodeLabel = nullptr;                     // "Код подтверждения:"
    QLineEdit* CodeEdit = nullptr;
    datelark::look::FlatButton* CheckCodeButton = nullptr;  // "Проверить"

    datelark::GroupTabBar* RzTabControl2 = nullptr;
    datelark::ReportView* RzListView3 = nullptr;
    datelark::look::FlatButton* ScheduleButton = nullptr;  // "Запланировать СМС напоминание"
    datelark::look::FlatButton* CancelButton = nullptr;    // "Отменить СМС напоминание"

    QTimer* Timer2 = nullptr;  // the main window's bulk scheduling poll
    QTimer* Timer4 = nullptr;  // the main window's code SMS poll

    datelark::ReportListModel* smsModel() const { return m_model; }
    // The number the last code SMS went to.
    QString phoneToConfirm() const { return m_phoneToConfirm; }
    // The batch of the last scheduling button, as sent.
    const datelark::BalanceWalk& lastWalk() const { return m_walk; }
    QColor phoneColor() const { return m_phoneColor; }
    int codeSmsStatus() const { return m_codeSms.code(); }
    // The checked rows, counted as their marks change (a refilled list starts at 0).
    int checkedCount() const { return m_checkedCount; }
    // The events of the checked rows, top to bottom.
    std::vector<TReminderEventPtr> checkedEvents() const;
    int bulkStatus() const { return m_bulk.code(); }
    // A scheduling request is out and its answer has not come yet (also after its poll stopped
    // waiting under the progress panel): its events cannot be sent again until it has.
    bool requestOut() const { return m_requestOut; }
    bool requestOutFor(const TReminderEvent* event) const;

public slots:
    void TabSheet4Show();
    void RzTabControl2Change(int index);
    // The SMS list anew for the group of the current tab, its check marks cleared.
    void ShowSmsList();
    // The same list anew (new statuses, a new order), the marked events still marked.
    void RefreshSmsList();
    void PhoneEditChange();
    void GetCodeButtonClick();
    void CheckCodeButtonClick();
    void RefreshBalanceImageClick();
    void TopUpImageClick();
    void TopUpImageMouseMove();
    void TopUpImageMouseLeave();
    // After the check mark of the row at position changed.
    void RzListView3Change(int position);
    void ScheduleButtonClick();
    void CancelButtonClick();
    void Timer2Timer();
    void Timer4Timer();
    // From the main window's `Timer8`: each tick turns the refresh picture; the end shows the balance.
    void Timer8Tick();
    void AccountAnswered(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildAccountPanel(QWidget* parent);
    void setAccountHeight(int height);
    void showConfirmed(bool confirmed);
    void setPhoneColor(const QColor& color);
    void startScheduling(datelark::ScheduleMode mode);
    // Unchecks the rows of the events the last request covered; the rows left out keep theirs.
    void uncheckSent();
    void refreshButtons();
    void finishScheduling(int code);
    void checkMarksChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles);

    datelark::SmsPageHost& m_host;
    datelark::ReportListModel* m_model = nullptr;
    bool m_shownOnce = false;
    bool m_inPhoneChange = false;
    int m_checkedCount = 0;
    QString m_phoneToConfirm;
    QColor m_phoneColor;
    datelark::SmsPageButtons m_buttons;
    datelark::ScheduleMode m_mode = datelark::ScheduleMode::Schedule;
    datelark::BalanceWalk m_walk;
    // The main window may free its panel on its own (a status poll ending), so it is watched.
    QPointer<datelark::ProgressPanel> m_progress;
    datelark::RefreshFrames m_frames;

    datelark::BackgroundRequest<int> m_codeSms{0, -2};
    datelark::BackgroundRequest<QString> m_bulk{0, -2};
    std::unique_ptr<datelark::PollTimer> m_codePoll;
    std::unique_ptr<datelark::PollTimer> m_bulkPoll;
    // After the first poll gave up: the same timer watches on without a limit for the late answer.
    std::unique_ptr<datelark::PollTimer> m_latePoll;
    bool m_requestOut = false;
    bool m_waitingLate = false;
};
