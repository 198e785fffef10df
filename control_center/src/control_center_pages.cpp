// The main window's life: creation, activation, navigation, the About page, the polls of its
// service requests, the progress panel and closing.

#include "control_center/control_center_form.h"

#include "control_center/group_tab_bar.h"
#include "control_center/navigation_entry.h"
#include "control_center/progress_panel.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "integration/about_actions.h"
#include "integration/reminder_page.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "platform/text_file.h"
#include "service/account_state.h"
#include "service/workers.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"
#include "sms/sms_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QStackedWidget>

using namespace datelark;

namespace {

const QString kNoLicence = QStringLiteral("Файл с лицензионным соглашением не обнаружен");
const QString kUpdateNotNeeded = QStringLiteral("Обновление программы не требуется");

void setLabelColor(QLabel* label, std::uint32_t color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look::toQColor(color));
    label->setPalette(palette);
}

}  // namespace

QString TForm1::localizationPath() const
{
    // Resolved against the installation folder each time, not the working folder.
    return InstallDir::file(kLocalizationFile);
}

int TForm1::currentPage() const
{
    return RzPageControl1->currentIndex();
}

void TForm1::FormCreate()
{
    // Both version labels, one per page that shows them, get the same text.
    m_version = kControlCenterVersion;
    VersionLabel1->setText(QStringLiteral("ver. ") + m_version);
    VersionLabel2->setText(QStringLiteral("ver. ") + m_version);
    // Set before NavigationClick below so the page control and the highlighted entry agree from
    // the first paint.
    RzPageControl1->setCurrentIndex(EventsPage);

    // The reminder window page fills its hide-after choices itself.
    m_settings.load(userFile(kSettingsFile));
    // The window title comes from the localization file, not from the settings loaded just before.
    setWindowTitle(m_texts.LoadSingleString(QStringLiteral("appName_01"), localizationPath()));
    // The stored hide-after value, when it is one of the choices; otherwise nothing is selected.
    IntegrationPage->selectHideAfter(m_settings.value(QStringLiteral("N")));
    // Highlights the events entry, sets the list buttons and emits pageShown for the start page.
    NavigationClick(EventsPage);
}

void TForm1::FormActivate()
{
    // Activation happens again each time the window regains focus; the status request must start
    // only once per run.
    if (m_activated)
        return;
    m_activated = true;
    m_statuses.start(statusWork());
    m_statusPoll->start();
}

bool TForm1::event(QEvent* event)
{
    // The base class handles the event first, so the window is already shown or active when the
    // first status request starts.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && !m_activated))
        FormActivate();
    return handled;
}

void TForm1::NavigationClick(int tag)
{
    // Entries are re-marked before the range check, so an unknown tag leaves no entry highlighted
    // and the page unchanged.
    for (NavigationEntry* entry : {NavigationEvents, NavigationGroups, NavigationReminder, NavigationSms, NavigationAbout})
        entry->setCurrent(entry->tag() == tag);
    if (tag < 0 || tag >= RzPageControl1->count())
        return;
    RzPageControl1->setCurrentIndex(tag);
    UpdateStatusImages();
    updatePageButtons();
    // The version check waits while another service request is polling, so a single progress panel
    // and poll stays active at a time.
    if (tag == AboutPage && !serviceRequestInFlight())
        startVersionCheck();
    emit pageShown(tag);
}

void TForm1::updatePageButtons()
{
    // Same rule as the two list click handlers: edit and delete stay enabled only while a row is
    // selected.
    const bool eventSelected = RzListView1->hasSelectedRow();
    RzButton2->setEnabled(eventSelected);
    RzButton3->setEnabled(eventSelected);
    const bool groupSelected = RzListView2->hasSelectedRow();
    RzButton5->setEnabled(groupSelected);
    RzButton6->setEnabled(groupSelected);
}

void TForm1::RzListView1Click()
{
    const bool selected = RzListView1->hasSelectedRow();
    RzButton2->setEnabled(selected);
    RzButton3->setEnabled(selected);
}

void TForm1::RzListView2Click()
{
    const bool selected = RzListView2->hasSelectedRow();
    RzButton5->setEnabled(selected);
    RzButton6->setEnabled(selected);
}

void TForm1::PopupMenu1Popup(const QPoint& position)
{
    const bool selected = RzListView1->hasSelectedRow();
    PopupEditEvent->setEnabled(selected);
    PopupDeleteEvents->setEnabled(selected);
    // The other group tabs, for moving the selected rows without a mouse.
    PopupMoveEvents->clear();
    // Rebuilt at each popup, so the captured tab index matches the tabs as they are when the menu
    // opens. Tabs with a negative tag are skipped.
    for (int tab = 0; tab < RzTabControl1->count(); ++tab) {
        if (tab == RzTabControl1->currentIndex() || RzTabControl1->tag(tab) < 0)
            continue;
        QAction* move = PopupMoveEvents->addAction(RzTabControl1->tabIcon(tab), RzTabControl1->tabText(tab));
        connect(move, &QAction::triggered, this, [this, tab] { MoveSelectedEvents(tab); });
    }
    PopupMoveEvents->setEnabled(selected && !PopupMoveEvents->isEmpty());
    // The position arrives in viewport coordinates and must be mapped to screen coordinates before
    // popping up.
    PopupMenu1->popup(RzListView1->viewport()->mapToGlobal(position));
}

void TForm1::PopupMenu2Popup(const QPoint& position)
{
    const bool selected = RzListView2->hasSelectedRow();
    PopupEditGroup->setEnabled(selected);
    PopupDeleteGroups->setEnabled(selected);
    PopupMenu2->popup(RzListView2->viewport()->mapToGlobal(position));
}

bool TForm1::serviceRequestInFlight() const
{
    // Any one of the four poll timers running counts as a request in flight.
    return Timer1->isActive() || Timer2->isActive() || Timer3->isActive() || Timer8->isActive();
}

void TForm1::startVersionCheck()
{
    m_versionCheck.start(versionWork(m_version, accountState().confirmedPhone));
    m_versionPoll->start();
}

void TForm1::Timer1Timer()
{
    const int code = m_statuses.code();
    // The poll timer decides from the worker's code whether the answer is in, still pending or
    // over the time limit.
    switch (m_statusPoll->tick(code)) {
    case PollTimer::Tick::Finished:
        // Records are applied only for code 1; any other finished code just drops the panel.
        if (code == 1) {
            if (auto answer = m_statuses.takeResult())
                applyMessageStatuses(answer->records, Events);
            UpdateStatusImages();
            emit statusesApplied();
        }
        FreeProgressPanel(m_progressPanel);
        break;
    case PollTimer::Tick::LimitReached:
        FreeProgressPanel(m_progressPanel);
        break;
    default:
        break;
    }
}

void TForm1::showLatestVersion(const QString& latest)
{
    // An answer without a version leaves the page as it was.
    if (latest != QStringLiteral("0") && !isUpdateAvailable(latest))
        return;
    const bool newer = isUpdateAvailable(latest);
    // A newer version shows red with an enabled update button naming it; otherwise green with the
    // button disabled.
    const std::uint32_t color = newer ? look::kRed : look::kGreen;
    const QString caption = newer ? QStringLiteral("Обновить до версии ") + latest : kUpdateNotNeeded;
    setLabelColor(VersionLabel1, color);
    setLabelColor(VersionLabel2, color);
    UpdateButton->setEnabled(newer);
    UpdateButton->setText(caption);
    UpdateButton->setAccessibleName(caption);
}

void TForm1::Timer3Timer()
{
    const int code = m_versionCheck.code();
    switch (m_versionPoll->tick(code)) {
    case PollTimer::Tick::Finished:
        FreeProgressPanel(m_progressPanel);
        // The panel goes before the answer is applied, whatever the code.
        if (code != 1)
            break;
        if (auto answer = m_versionCheck.takeResult())
            applyLastVersionAnswer(*answer, accountState());
        // Shown from the account state, which applyLastVersionAnswer updated just before.
        showLatestVersion(accountState().latestVersion);
        break;
    case PollTimer::Tick::LimitReached:
        FreeProgressPanel(m_progressPanel);
        break;
    default:
        break;
    }
}

void TForm1::StartAccountQuery(bool statusesAfter)
{
    // Read when the answer arrives, deciding whether a status request follows it.
    m_statusesAfterAccount = statusesAfter;
    m_account.start(accountWork(m_version, AccountHandling::ControlCenter));
    m_accountPoll->start();
}

bool TForm1::accountQueryRunning() const
{
    return m_accountPoll->isRunning();
}

void TForm1::Timer8Timer()
{
    // The SMS page gets its tick on every timer event, before the account poll is checked.
    SmsTab->Timer8Tick();
    const int code = m_account.code();
    switch (m_accountPoll->tick(code)) {
    case PollTimer::Tick::Finished:
        if (code == 1) {
            if (auto answer = m_account.takeResult())
                applyAccountAnswer(*answer, accountState());
        }
        // Sent even for a failed answer, with false, so listeners always learn that the query has
        // ended.
        emit accountAnswered(code == 1);
        // An answer, good or bad, goes on to the statuses when asked for; a time-out does not.
        if (m_statusesAfterAccount) {
            CreateProgressPanel(this, QStringLiteral("Проверка статусов оповещений ..."));
            m_statuses.start(statusWork());
            m_statusPoll->start();
        }
        break;
    case PollTimer::Tick::LimitReached:
        emit accountAnswered(false);
        break;
    default:
        break;
    }
}

void TForm1::Timer2Timer()
{
    SmsTab->Timer2Timer();
}

void TForm1::Timer4Timer()
{
    SmsTab->Timer4Timer();
}

void TForm1::UpdateButtonClick()
{
    // The version comes from the account state filled by the last version check.
    StartUpdater(*this, accountState().latestVersion);
}

void TForm1::SupportButtonClick()
{
    WriteToSupport();
}

void TForm1::endProgramNow()
{
    // Whatever closing would save was saved by the caller.
    m_closing = true;
    // Hidden rather than closed, and m_closing set, so a later close event skips saving again.
    hide();
    emit closed();
}

QString TForm1::productName() const
{
    return ProductLabel->text();
}

void TForm1::LoadLicence()
{
    LicenceText->clear();
    const TextFileContent licence = readTextFile(InstallDir::file(kLicenceFile));
    // Lines are joined with line feeds whatever line ends the file used.
    LicenceText->setPlainText(licence.readable ? licence.lines.join(u'\n') : kNoLicence);
}

ProgressPanel* TForm1::CreateProgressPanel(QWidget* nF, const QString& s)
{
    // A null form falls back to the main window.
    if (!nF)
        nF = this;
    auto* panel = new ProgressPanel(nF);
    panel->hide();
    // One override cursor is pushed per panel; FreeProgressPanel pops all of them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel->setText(s);
    // Placed by the main window's size, whatever form it is on.
    panel->move(qRound(width() / 2.0) - 120, qRound(height() / 2.0) - 100);
    panel->show();
    panel->raise();
    nF->setEnabled(false);
    // The panel itself stays readable while its form is disabled.
    panel->setEnabled(true);
    // Only the last panel created is remembered, so overlapping panels leave the earlier one to
    // its own caller.
    m_progressPanel = panel;
    return panel;
}

void TForm1::FreeProgressPanel(ProgressPanel* tmP)
{
    if (tmP) {
        if (QWidget* form = tmP->parentWidget())
            form->setEnabled(true);
        // The remembered panel is forgotten only when it is the one freed.
        if (m_progressPanel == tmP)
            m_progressPanel = nullptr;
        delete tmP;
    }
    // Pops every override cursor, including those of any other panel still shown, and runs even
    // for a null panel.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Set by endProgramNow or an earlier close, so the data is not saved twice.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    SaveOnClose();
    // Accepted even when SaveOnClose fails, because it has already offered a retry and another
    // file.
    event->accept();
    emit closed();
}
