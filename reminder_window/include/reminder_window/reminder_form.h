#pragma once

#include "reminders/picture_actions.h"
#include "service/poll_timer.h"
#include "service/status_refresh.h"
#include "settings/last_shown_day.h"
#include "settings/localization.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QScrollArea;
class QTimer;
class TReminderEvent;
class TSendSMSForm;

namespace datelark {
class EventRow;
class EventRowList;
class RowScheduleRequests;
namespace look {
class FlatButton;
class FooterStrip;
class GroupBox;
class Panel;
class PictureLabel;
class SideStrip;
}  // namespace look
}  // namespace datelark

// The reminder window: one row per actual event, nearest first; it counts down and fades away
// after the configured seconds, and rebuilds itself every minute. Started with a phone number (or
// "0") it only serves as the launcher of the Send SMS dialog.
class Tf_01 final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialOpacity = 240;  // of 255
    static constexpr int kFadeInterval = 75;     // ms between two steps of the fade
    static constexpr int kWheelStep = 15;        // pixels per wheel notch

    // arguments: the command line without the program name.
    explicit Tf_01(QStringList arguments = {}, QWidget* parent = nullptr);
    ~Tf_01() override;

    datelark::look::SideStrip* LeftStrip = nullptr;
    datelark::look::PictureLabel* Image1 = nullptr;
    datelark::look::Panel* Panel1 = nullptr;
    datelark::look::GroupBox* EventsBox = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    datelark::look::FooterStrip* Footer = nullptr;
    QLabel* RzLabel1 = nullptr;
    datelark::look::FlatButton* SpeedButton2 = nullptr;
    QTimer* Timer1 = nullptr;  // auto-hide
    QTimer* Timer2 = nullptr;  // countdown
    QTimer* Timer3 = nullptr;  // status poll
    QTimer* Timer4 = nullptr;  // refresh

    QString version() const { return m_version; }
    int remainingTime() const { return m_remainingTime; }
    int alphaBlendValue() const { return m_alphaBlendValue; }
    datelark::PollTimer& statusPoll() { return m_statusPoll; }
    datelark::StatusRefresh& statusRefresh() { return m_refresh; }
    // The rows built now (those in and near view), in list order.
    QList<datelark::EventRow*> rows() const;
    datelark::EventRowList* rowList() const { return m_rowList; }
    // The SMS requests of the status pictures, each on a worker.
    datelark::RowScheduleRequests& smsRequests() const { return *m_smsRequests; }
    // The Send SMS dialog while it is open (tests answer it), else nullptr.
    TSendSMSForm* sendSmsForm() const { return m_sendSmsForm; }

    // Started with a phone number (or "0"): the program is only the launcher of the Send SMS dialog,
    // and the reminder window itself never appears.
    bool isSendSmsLauncher() const;
    // Shows the window, or in launcher mode opens the Send SMS dialog alone.
    void start();

    // Question and notice boxes of this window.
    int MMessageBox(int T, int BT, const QString& Txt);

public Q_SLOTS:
    void FormCreate();
    void FormActivate();
    void LoadParams();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void b_01Click();
    void b_02Click();
    void Panel1Click();
    void ScrollBoxMouseWheelDown();
    void ScrollBoxMouseWheelUp();
    void PanelMouseMove();
    void ScheduleSMSImageClick(QObject* Sender);
    void SendEmailImageClick(QObject* Sender);
    void SendSMSImageClick(QObject* Sender);
    void UpdateStatusesInWindow(QWidget* WC);

Q_SIGNALS:
    // The Send SMS dialog was created and is about to be shown (tests drive it from here).
    void sendSmsFormOpened(TSendSMSForm* form);
    // The rows were built anew (at start and by a refresh).
    void rowsRebuilt();
    // Launcher mode: the Send SMS dialog has closed and the program ends.
    void sendSmsLauncherFinished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildWindow();  // start-up steps that every refresh repeats
    void clearRows();
    void addRows();
    void connectRow(datelark::EventRow* row);
    void setCountdownCaption();
    void stopAutoHide();
    void openSendSmsForm(std::shared_ptr<TReminderEvent> event, const QString& phone, bool commandLineMode);
    void startControlCenter();
    bool modalOpen() const;
    // Every question, message and dialog of the window runs inside one of these: a rebuild that
    // falls due while any is open waits until the last one has closed.
    class ModalScope final {
    public:
        explicit ModalScope(Tf_01& window) : m_window(window) { ++m_window.m_modalDepth; }
        ~ModalScope() { m_window.modalClosed(); }
        Q_DISABLE_COPY_MOVE(ModalScope)

    private:
        Tf_01& m_window;
    };
    void modalClosed();
    void runPendingRebuild();
    // The window's question box for the shared row actions.
    datelark::RowQuestion askQuestion();
    void setOpacity(int alpha);

    QStringList m_arguments;
    QString m_version;
    QString m_localizationPath;
    int m_remainingTime = 0;
    int m_alphaBlendValue = kInitialOpacity;
    bool m_activated = false;
    bool m_fading = false;
    int m_modalDepth = 0;
    bool m_rebuildPending = false;
    TLoadLocalizationClass m_texts;
    datelark::StatusRefresh m_refresh;
    datelark::PollTimer m_statusPoll;
    datelark::EventRowList* m_rowList = nullptr;
    std::unique_ptr<datelark::RowScheduleRequests> m_smsRequests;
    bool m_statusesShown = false;  // the status refresh of this build has drawn the rows
    datelark::ShownDays m_shownDays;
    int m_missedCount = 0;  // the first entries of the actual events are missed ones
    TSendSMSForm* m_sendSmsForm = nullptr;
};
