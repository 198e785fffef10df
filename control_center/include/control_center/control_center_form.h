#pragma once

#include "cc_editing/editing_host.h"
#include "integration/integration_host.h"
#include "service/account_query.h"
#include "service/background_request.h"
#include "service/message_statuses.h"
#include "service/poll_timer.h"
#include "service/sms_scheduling.h"
#include "service/version_query.h"
#include "settings/localization.h"
#include "settings/settings_list.h"
#include "sms/sms_page_host.h"

#include <QMainWindow>

#include <memory>
#include <unordered_set>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QVBoxLayout;
class TReminderEvent;
class TReminderGroup;
class TReminderPage;
class TSmsPage;

namespace datelark {
class GroupTabBar;
class NavigationEntry;
class ProgressPanel;
class ReportListModel;
class ReportView;
namespace look {
class FlatButton;
class Panel;
}  // namespace look
}  // namespace datelark

// The Control Center's main window: a header, the navigation pane and five pages (events with
// their group tabs, groups, reminder window settings, SMS, about), the main menu, the tray icon and
// the polls of the service requests. The start form fills it and shows it; closing it writes the
// settings and the events file.
class TForm1 final : public QMainWindow,
                     public datelark::cc::EditingHost,
                     public datelark::IntegrationHost,
                     public datelark::SmsPageHost {
    Q_OBJECT
public:
    // Page indices, also the navigation entries' tags.
    enum Page { EventsPage = 0, GroupsPage = 1, ReminderPage = 2, SmsPage = 3, AboutPage = 4 };

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Header.
    datelark::look::Panel* HeaderPanel = nullptr;
    QLabel* ProductLabel = nullptr;   // "Datelark Control Center"
    QLabel* VersionLabel1 = nullptr;  // "ver. " + version
    QSplitter* RzSplitter1 = nullptr;

    // Navigation pane, top to bottom; each entry's tag is its page.
    datelark::look::Panel* NavigationPane = nullptr;
    datelark::NavigationEntry* NavigationEvents = nullptr;
    datelark::NavigationEntry* NavigationGroups = nullptr;
    datelark::NavigationEntry* NavigationReminder = nullptr;
    datelark::NavigationEntry* NavigationSms = nullptr;
    datelark::NavigationEntry* NavigationAbout = nullptr;

    // Pages (their tabs hidden; the navigation pane chooses).
    QStackedWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // events
    QWidget* TabSheet2 = nullptr;  // groups
    QWidget* TabSheet3 = nullptr;  // reminder window, gadget, tray notifier
    QWidget* TabSheet4 = nullptr;  // SMS
    QWidget* TabSheet5 = nullptr;  // about

    // Events page.
    datelark::GroupTabBar* RzTabControl1 = nullptr;
    datelark::ReportView* RzListView1 = nullptr;
    datelark::look::FlatButton* RzButton1 = nullptr;  // "Добавить"
    datelark::look::FlatButton* RzButton2 = nullptr;  // "Изменить"
    datelark::look::FlatButton* RzButton3 = nullptr;  // "Удалить"
    QMenu* PopupMenu1 = nullptr;
    QAction* PopupAddEvent = nullptr;
    QAction* PopupEditEvent = nullptr;
    QAction* PopupDeleteEvents = nullptr;
    QMenu* PopupMoveEvents = nullptr;  // "Переместить в группу": the drag for the keyboard
    QMenu* PopupSortEvents = nullptr;  // "Сортировать": the column headers for the keyboard

    // Groups page.
    datelark::ReportView* RzListView2 = nullptr;
    datelark::look::FlatButton* RzButton4 = nullptr;  // "Добавить"
    datelark::look::FlatButton* RzButton5 = nullptr;  // "Изменить"
    datelark::look::FlatButton* RzButton6 = nullptr;  // "Удалить"
    QMenu* PopupMenu2 = nullptr;
    QAction* PopupAddGroup = nullptr;
    QAction* PopupEditGroup = nullptr;
    QAction* PopupDeleteGroups = nullptr;
    QMenu* PopupSortGroups = nullptr;

    // Reminder window page (hide-after choice, preview, gadget, tray notifier) and SMS page.
    TReminderPage* IntegrationPage = nullptr;
    QComboBox* RzComboBox1 = nullptr;  // the reminder window page's hide-after choice
    TSmsPage* SmsTab = nullptr;

    // About page.
    QLabel* VersionLabel2 = nullptr;
    datelark::look::FlatButton* UpdateButton = nullptr;
    datelark::look::FlatButton* SupportButton = nullptr;
    QPlainTextEdit* LicenceText = nullptr;

    // Main menu.
    QMenu* EventsMenu = nullptr;          // "События"
    QAction* AddEventMenuItem = nullptr;  // "Добавить"
    QMenu* ImportMenu = nullptr;          // "Импортировать"
    QAction* MSExcelxls1 = nullptr;       // import "MS Excel (.xls)"
    QAction* heBatvCard211 = nullptr;     // import "The Bat (vCard 2.1)"
    QAction* Mindlet1 = nullptr;          // import "Mindlet"
    QAction* Calendar1 = nullptr;         // import "Календарь (iCalendar .ics)"
    QMenu* ExportMenu = nullptr;          // "Экспортировать"
    QAction* MSExcelxls2 = nullptr;       // export "MS Excel (.xls)"
    QAction* heBatvCard212 = nullptr;     // export "The Bat (vCard 2.1)"
    QAction* Calendar2 = nullptr;         // export "Календарь (iCalendar .ics)"
    QMenu* GroupsMenu = nullptr;          // "Группы событий"
    QAction* AddGroupMenuItem = nullptr;  // "Добавить"

    QSystemTrayIcon* RzTrayIcon1 = nullptr;

    QTimer* Timer1 = nullptr;  // message statuses poll
    QTimer* Timer2 = nullptr;  // bulk scheduling poll (SMS page)
    QTimer* Timer3 = nullptr;  // version check poll (about page)
    QTimer* Timer4 = nullptr;  // confirmation code poll (SMS page)
    QTimer* Timer8 = nullptr;  // account poll

    QString version() const override { return m_version; }
    QString productName() const override;
    QString localizationPath() const;
    datelark::SettingsList& settings() override { return m_settings; }
    int currentPage() const;

    datelark::ReportListModel* eventsModel() const { return m_eventsModel; }
    datelark::ReportListModel* groupsModel() const { return m_groupsModel; }

    // Where the pages of later work are put together.
    QVBoxLayout* reminderPageLayout() const { return m_reminderPageLayout; }
    QVBoxLayout* smsPageLayout() const { return m_smsPageLayout; }

    // --- Operations for the pages and the dialogs --------------------------------------------
    // The position in the group list of the current events tab's group; -1 when there is no tab
    // or the current tab is "Без группы".
    int currentGroupPosition() const;
    TReminderGroup* currentGroup() const;
    bool noGroupTabShown() const;
    // Rebuilds the events list for the current tab.
    void ShowEventsOfCurrentGroup();
    // Rebuilds the group list (names, periods, event counts).
    void ShowGroupsList();
    // Group tabs anew from the group list (tab i is group i), then "Без группы" when events of
    // deleted groups exist. The tab of keepGroup (when still there) stays current, else the first.
    void RebuildGroupTabs(const TReminderGroup* keepGroup = nullptr);
    // A tab for the group appended to the group list (group dialog, add mode).
    void AppendGroupTab(const TReminderGroup& group);
    // The tab of the group at position: caption, icon and tag from the group.
    void SetGroupTab(int position, const TReminderGroup& group);
    // Adds or removes the "Без группы" tab as events of deleted groups exist or not.
    void UpdateNoGroupTab();
    // Status pictures of the events list from the events' statuses.
    void UpdateStatusImages();
    datelark::ProgressPanel* CreateProgressPanel(QWidget* nF, const QString& s) override;
    void FreeProgressPanel(datelark::ProgressPanel* tmP) override;
    datelark::ProgressPanel* progressPanel() const { return m_progressPanel; }
    // The licence agreement into the About page.
    void LoadLicence();
    // Starts QueryAccount with the Timer8 poll (start-up and the SMS page); with statusesAfter
    // the status query follows an answer (not a time-out) under a progress panel.
    void StartAccountQuery(bool statusesAfter = false);
    // The SMS page's side of the account poll.
    bool accountQueryRunning() const override;
    void startAccountQuery(bool statusesAfter) override { StartAccountQuery(statusesAfter); }
    // The update and support buttons' side: closing's saving, and the end without it.
    bool saveAsWhenClosing() override { return SaveOnClose(); }
    void endProgramNow() override;
    // True while one of the main window's service requests runs (the old shared completion code
    // would not be 0).
    bool serviceRequestInFlight() const;

    // EditingHost: what the event and group dialogs ask of the main window.
    QWidget* dialogParent() override { return this; }
    int currentGroupTabPosition() const override { return currentGroupPosition(); }
    void showGroups() override { ShowGroupsList(); }
    void appendGroupTab(const TReminderGroup& group) override { AppendGroupTab(group); }
    void setGroupTab(int groupPosition, const TReminderGroup& group) override { SetGroupTab(groupPosition, group); }
    QString editMode() const override { return m_editMode; }
    void setEditMode(const QString& mode) override { m_editMode = mode; }
    bool smsRequestOutFor(const TReminderEvent* event) const override;

    // Of events about to be deleted, those with a queued reminder: asks whether to cancel the
    // reminders and cancels them on "Да". Returns the events to keep because their cancel failed
    // (the user is told); empty when there was nothing to cancel, "Нет", or the cancel went through.
    std::unordered_set<const TReminderEvent*> CancelRemindersOfDeleted(const std::vector<TReminderEventPtr>& deleting);

    // Writes the settings and the events file as the window closes. A failed events save asks
    // whether to try again and, when not, offers to save the events to another file; false when
    // the user gave up (the old file is still whole). What another program wrote to the events
    // file meanwhile is merged in, and the merged lists are shown.
    bool SaveOnClose();
    // The events file existed but could not be read: the session only reads, the file is never
    // written, and editing is refused with the reason.
    void setEventsReadOnly(const QString& reason);
    QString eventsReadOnlyReason() const { return m_eventsReadOnlyReason; }
    // True (after telling the user why) when editing is refused in a read-only session.
    bool refuseEditing();
    // IntegrationHost: the save before the preview; nothing is written in a read-only session.
    bool saveEventsForPreview() override;

public slots:
    void FormCreate();
    void FormActivate();
    void NavigationClick(int tag);
    void RzTabControl1Change(int index);
    void RzTabControl1DragDrop(const QPoint& position);
    // Moves the selected event rows to the group of the tab (after the question); nothing for the
    // current tab, the "Без группы" tab or no tab.
    void MoveSelectedEvents(int targetTab);
    void RzListView1ColumnClick(int column);
    void RzListView2ColumnClick(int column);
    // The SMS list's header; the SMS page rebuilds its list on smsListSorted().
    void RzListView3ColumnClick(int column);
    void RzListView1Click();
    void RzListView2Click();
    void PopupMenu1Popup(const QPoint& position);
    void PopupMenu2Popup(const QPoint& position);

    void AddEventClick();
    void EditEventClick();
    void DeleteEventsClick();
    void AddGroupClick();
    void EditGroupClick();
    void DeleteGroupsClick();

    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer8Timer();

    // About page buttons: the updater and the support mail.
    void UpdateButtonClick();
    void SupportButtonClick();

    // Import and export commands of the main menu.
    void ExcelImport();
    void vCardImport();
    void MNLImport();
    void ExcelExport();
    void vCardExport();
    void IcsImport();
    void IcsExport();

signals:
    // The event or group dialog was created and is about to be shown modally.
    void dialogOpened(QDialog* dialog);
    void pageShown(int page);
    // The SMS list's model list was sorted; the SMS page rebuilds its list.
    void smsListSorted(int column);
    // The account answer was applied (or failed: ok false); the SMS page shows it.
    void accountAnswered(bool ok);
    void statusesApplied();
    // After closing has saved (or given up): the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildForm();
    void buildHeader(QWidget* parent);
    void buildNavigation(QWidget* parent);
    void buildEventsPage();
    void buildGroupsPage();
    void buildReminderPage();
    void buildSmsPage();
    void buildAboutPage();
    void buildMenu();
    void buildTray();
    void connectTimers();
    void updatePageButtons();
    void startVersionCheck();
    void showLatestVersion(const QString& latest);
    void fillEventsList();
    bool hasEventsOfDeletedGroups() const;
    void restoreFromTray();
    bool saveEventsElsewhere();
    void showMergedLists();
    // Sends the cancel on a worker and waits for it with the window's timers running; the answer,
    // empty when the request failed.
    QString sendCancelWaiting(const datelark::ScheduleBatch& batch);

    QString m_version;
    QString m_editMode = QStringLiteral("a");
    QString m_eventsReadOnlyReason;
    TLoadLocalizationClass m_texts;
    datelark::SettingsList m_settings;
    bool m_activated = false;
    bool m_closing = false;
    datelark::ProgressPanel* m_progressPanel = nullptr;
    // The account query now polled is to be followed by the status query.
    bool m_statusesAfterAccount = false;
    datelark::ReportListModel* m_eventsModel = nullptr;
    datelark::ReportListModel* m_groupsModel = nullptr;
    QVBoxLayout* m_reminderPageLayout = nullptr;
    QVBoxLayout* m_smsPageLayout = nullptr;

    datelark::BackgroundRequest<datelark::StatusAnswer> m_statuses{0, -2};
    datelark::BackgroundRequest<datelark::VersionAnswer> m_versionCheck{0, -2};
    datelark::BackgroundRequest<datelark::AccountAnswer> m_account{0, -2};
    std::unique_ptr<datelark::PollTimer> m_statusPoll;
    std::unique_ptr<datelark::PollTimer> m_versionPoll;
    std::unique_ptr<datelark::PollTimer> m_accountPoll;
};
