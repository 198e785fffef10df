#pragma once

#include "reminders/picture_actions.h"
#include "service/poll_timer.h"
#include "service/status_refresh.h"
#include "settings/last_shown_day.h"
#include "settings/localization.h"

#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QScrollArea;
class QTimer;

namespace datelark {
class DesktopNotice;
class EventRow;
class EventRowList;
class RowScheduleRequests;
class HeaderStrip;
class RecessedLabel;
class TrayIcon;
class TrayWatcher;
namespace look {
class GroupBox;
class Panel;
class PictureLabel;
}  // namespace look
}  // namespace datelark

// The tray notifier's window: it lives hidden behind an icon in the notification area, and a left
// click on the icon reloads the events file and slides the window up from the bottom-right corner
// of the work area, one row per actual event; it slides away again after 15 seconds. Without a
// notification area the window is shown once and stays until the user closes it.
class TForm2 final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 315;
    static constexpr int kClientHeight = 225;
    static constexpr int kFrame = 3;
    static constexpr int kHideAfterTicks = 15;  // of Timer1, one a second
    static constexpr int kWheelStep = 15;       // pixels per wheel notch
    inline static const QString kNoNotificationArea = QStringLiteral("Нет области уведомлений");
    // How long a start without a notification area waits for one before its window stands in.
    static constexpr int kTrayWaitMs = 5000;
    // Tests shorten the wait; a negative value restores kTrayWaitMs.
    static void setTrayWait(int ms);

    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    datelark::HeaderStrip* RzPanel6 = nullptr;
    datelark::RecessedLabel* RzLabel6 = nullptr;
    datelark::look::PictureLabel* Image6 = nullptr;
    datelark::look::Panel* Panel1 = nullptr;
    datelark::look::GroupBox* RzGroupBox6 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    datelark::TrayIcon* RzTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N7 = nullptr;  // "Настройки"
    QAction* N9 = nullptr;  // "Выход"
    QTimer* Timer1 = nullptr;  // auto-hide
    QTimer* Timer3 = nullptr;  // status poll
    QTimer* TrayWait = nullptr;  // a start without a notification area waits for one
    datelark::TrayWatcher* trayWatcher = nullptr;

    // 0 hidden, 1 shown (or sliding in).
    int Tag() const { return m_tag; }
    int timer1Ticks() const { return m_timer1Ticks; }
    QString version() const { return m_version; }
    // True while the desktop has no notification area for the bell: the window then stays until
    // closed, or until a notification area comes up and takes the bell.
    bool withoutNotificationArea() const { return m_withoutTray; }
    datelark::PollTimer& statusPoll() { return m_statusPoll; }
    datelark::StatusRefresh& statusRefresh() { return m_refresh; }
    QList<datelark::EventRow*> rows() const;
    datelark::EventRow* rowWithTag(int tag) const;
    // The SMS requests of the status pictures, each on a worker.
    datelark::RowScheduleRequests& smsRequests() const { return *m_smsRequests; }
    // The events the list shows (its rows are built as they scroll into view).
    int listedCount() const;

    // The day's desktop notification of the actual events.
    datelark::DesktopNotice* desktopNotice() const { return m_notice; }

    // The screen's work area the window slides in; tests set one of their own.
    QRect workArea() const;
    void setWorkArea(std::optional<QRect> area) { m_workArea = area; }

    // Question and notice boxes of this window.
    int MMessageBox(int T, int BT, const QString& Txt);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void FormClose();
    void LoadEvents();
    void isEvent();
    void ChangeSate(int m);
    void UpdateStatusesInWindow(QWidget* WC);
    void Timer1Timer();
    void Timer3Timer();
    void RzTrayIcon1RestoreApp();
    void Image1Click();
    void N7Click();
    void N9Click();
    void ScheduleSMSImageClick(QObject* Sender);
    void SendEmailImageClick(QObject* Sender);
    void SendSMSImageClick(QObject* Sender);
    void ImageMouseMove();
    void PanelMouseMove();
    void ScrollBox1MouseWheelDown();
    void ScrollBox1MouseWheelUp();
    // A later start of the notifier asked for the window.
    void bringUp();
    // No notification area came up in time: the window stands in for the bell.
    void showWithoutTray();
    // A notification area came up: the bell goes there and the stand-in window goes away.
    void dockInTray();

Q_SIGNALS:
    // The form was closed: the program ends.
    void programEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    // The actual events as loaded last, without the missed ones listed before them.
    std::vector<TReminderEventPtr> actualEventsOnly() const;
    void applyWindowKind();
    void buildMenu();
    void connectRow(datelark::EventRow* row);
    void startAutoHide();
    void startControlCenter();
    bool modalOpen() const;
    // The window's question box for the shared row actions.
    datelark::RowQuestion askQuestion();

    int m_tag = 0;
    int m_timer1Ticks = 0;
    bool m_withoutTray = false;
    int m_modalDepth = 0;
    QString m_version;
    QString m_localizationPath;
    std::optional<QRect> m_workArea;
    TLoadLocalizationClass m_texts;
    datelark::StatusRefresh m_refresh;
    datelark::PollTimer m_statusPoll;
    datelark::EventRowList* m_rowList = nullptr;
    datelark::DesktopNotice* m_notice = nullptr;
    std::unique_ptr<datelark::RowScheduleRequests> m_smsRequests;
    bool m_statusesShown = false;
    datelark::ShownDays m_shownDays;
    bool m_withMissed = false;  // the load under way puts the missed events first
    int m_missedRows = 0;       // missed events at the front of the actual events as loaded last
};
