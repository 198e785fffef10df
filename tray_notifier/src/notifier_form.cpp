#include "tray_notifier/notifier_form.h"

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "look/colors.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "model/events.h"
#include "model/missed_events.h"
#include "platform/clock.h"
#include "platform/desktop_window_states.h"
#include "platform/install_dir.h"
#include "platform/program_starter.h"
#include "reminders/event_row.h"
#include "reminders/event_row_list.h"
#include "reminders/list_status_refresh.h"
#include "reminders/row_actions.h"
#include "reminders/row_handlers.h"
#include "reminders/row_schedule_requests.h"
#include "reminders/row_scroll_box.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"
#include "tray_notifier/desktop_notice.h"
#include "tray_notifier/field_widths.h"
#include "tray_notifier/header_strip.h"
#include "tray_notifier/slide.h"
#include "tray_notifier/tray_icon.h"
#include "tray_notifier/tray_watcher.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace datelark;

namespace {

constexpr int kAutoHideInterval = 1000;
const QString kTitlePrefix = QStringLiteral("Datelark Notifer ");
const QString kCaption = QStringLiteral("Datelark Notifer");
int g_trayWaitMs = TForm2::kTrayWaitMs;

}  // namespace

void TForm2::setTrayWait(int ms)
{
    g_trayWaitMs = ms < 0 ? kTrayWaitMs : ms;
}

TForm2::TForm2(QWidget* parent)
    : QWidget(parent),
      Timer1(new QTimer(this)),
      Timer3(new QTimer(this)),
      TrayWait(new QTimer(this)),
      trayWatcher(new TrayWatcher(this)),
      m_withoutTray(!NotificationArea::available()),
      m_refresh(kNotifierVersion),
      m_statusPoll(Timer3, kReminderPollInterval, kStatusPollLimit)
{
    buildForm();
    m_notice = new DesktopNotice(this);
    connect(m_notice, &DesktopNotice::openRequested, this, &TForm2::bringUp);
    connect(m_notice, &DesktopNotice::dayChanged, this, [this] {
        // A window in view keeps its rows; the notice tells of the new day's events all the same.
        if (m_tag == 0)
            LoadEvents();
        m_notice->consider(actualEventsOnly());
    });
    FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::buildForm()
{
    setObjectName(QStringLiteral("Form2"));
    applyWindowKind();
    setFixedSize(kClientWidth + 2 * kFrame, kClientHeight + 2 * kFrame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look::toQColor(0x00EFEFF1));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    layout->setSpacing(0);

    RzPanel6 = new HeaderStrip(this);
    RzPanel6->setObjectName(QStringLiteral("RzPanel6"));
    RzLabel6 = RzPanel6->caption();
    RzLabel6->setObjectName(QStringLiteral("RzLabel6"));
    Image6 = RzPanel6->launcher();
    Image6->setObjectName(QStringLiteral("Image6"));
    connect(Image6, &look::PictureLabel::clicked, this, &TForm2::Image1Click);
    connect(RzPanel6->closeButton(), &QToolButton::clicked, this, &TForm2::N9Click);
    layout->addWidget(RzPanel6);

    Panel1 = new look::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setBorder(look::Panel::Border::Lowered);
    Panel1->setColor(look::toQColor(look::kCream));
    layout->addWidget(Panel1, 1);
    auto* body = new QVBoxLayout(Panel1);
    body->setContentsMargins(4, 2, 4, 4);
    body->setSpacing(0);

    RzGroupBox6 = new look::GroupBox(QStringLiteral(" События:  "), Panel1);
    RzGroupBox6->setObjectName(QStringLiteral("RzGroupBox6"));
    auto* boxLayout = new QVBoxLayout(RzGroupBox6);
    boxLayout->setContentsMargins(4, 12, 2, 4);
    ScrollBox1 = new QScrollArea(RzGroupBox6);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_rowList = setUpRowScrollBox(ScrollBox1, RowStyle::trayNotifier());
    connect(m_rowList, &EventRowList::rowCreated, this, &TForm2::connectRow);
    // The notifier keeps its texts at their fixed widths, the answer's SID too.
    m_smsRequests = std::make_unique<RowScheduleRequests>(m_rowList, this, [](TReminderEvent& event, EventRow*) {
        cutStatusFields(event);
    });
    auto* wheel = new RowWheelWatcher(ScrollBox1);
    connect(wheel, &RowWheelWatcher::turnedDown, this, &TForm2::ScrollBox1MouseWheelDown);
    connect(wheel, &RowWheelWatcher::turnedUp, this, &TForm2::ScrollBox1MouseWheelUp);
    boxLayout->addWidget(ScrollBox1);
    body->addWidget(RzGroupBox6, 1);

    RzTrayIcon1 = new TrayIcon(this);
    // Queued: the slide processes events, which must not run inside the tray icon's own signal.
    connect(RzTrayIcon1, &TrayIcon::leftClicked, this, &TForm2::RzTrayIcon1RestoreApp, Qt::QueuedConnection);
    buildMenu();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kAutoHideInterval);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm2::Timer3Timer);
    TrayWait->setObjectName(QStringLiteral("TrayWait"));
    TrayWait->setSingleShot(true);
    connect(TrayWait, &QTimer::timeout, this, &TForm2::showWithoutTray);
    connect(trayWatcher, &TrayWatcher::trayAppeared, this, &TForm2::dockInTray);
}

void TForm2::applyWindowKind()
{
    // Behind a tray icon the window is a tool window that keeps out of the task bar and the pager
    // (showEvent asks for that); without one it is the program's only presence, so it gets a task
    // bar entry.
    const bool wasVisible = isVisible();
    setWindowFlags((m_withoutTray ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (wasVisible)
        show();
}

void TForm2::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N7 = PopupMenu1->addAction(QStringLiteral("Настройки"));
    N7->setObjectName(QStringLiteral("N7"));
    N7->setIcon(QIcon(look::statusIcon(9)));
    PopupMenu1->addSeparator();
    N9 = PopupMenu1->addAction(QStringLiteral("Выход"));
    N9->setObjectName(QStringLiteral("N9"));
    connect(N7, &QAction::triggered, this, &TForm2::N7Click);
    connect(N9, &QAction::triggered, this, &TForm2::N9Click);
    RzTrayIcon1->setContextMenu(PopupMenu1);
    // Without a tray icon the header offers the same menu.
    RzPanel6->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzPanel6, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(RzPanel6->mapToGlobal(at)); });
}

void TForm2::FormCreate()
{
    hide();
    // Without a notification area the window comes up at once: its first showing of the day.
    m_withMissed = m_withoutTray && m_shownDays.shownOn(Clock::today());
    LoadEvents();
    m_notice->consider(actualEventsOnly());
    m_withMissed = false;
    if (!Timer3->isActive())
        m_statusPoll.start();
    if (m_withoutTray) {
        // At login the panel often starts after the programs of the session: a notification area
        // that comes up within a few seconds gets the bell, and only then does the window stand in.
        trayWatcher->start();
        TrayWait->start(g_trayWaitMs);
    } else {
        RzTrayIcon1->show();
    }
}

void TForm2::showWithoutTray()
{
    if (!m_withoutTray)
        return;
    // Nothing would show that the program runs: the window comes up once and stays.
    RzLabel6->setText(kNoNotificationArea);
    RzPanel6->closeButton()->show();
    if (m_tag != 1)
        ChangeSate(1);
}

void TForm2::dockInTray()
{
    TrayWait->stop();
    trayWatcher->stop();
    if (!m_withoutTray)
        return;
    m_withoutTray = false;
    RzLabel6->setText(kCaption);
    RzPanel6->closeButton()->hide();
    Timer1->stop();
    m_timer1Ticks = 0;
    m_tag = 0;
    hide();
    applyWindowKind();
    RzTrayIcon1->show();
}

void TForm2::LoadEvents()
{
    m_version = kNotifierVersion;
    // A refresh of an earlier load that is still under way is dropped when it answers.
    restartListStatusRefresh(m_refresh, m_statusPoll);

    m_localizationPath = InstallDir::file(kLocalizationFile);
    const QString eventsPath = userFile(kEventsFile);
    if (QFileInfo::exists(eventsPath)) {
        if (Events.LoadEventsAndGroups(eventsPath) == -1) {
            ++m_modalDepth;
            ShowPlainMessage(m_texts.LoadSingleString(QStringLiteral("msg02"), m_localizationPath));
            --m_modalDepth;
        }
    } else {
        // The rows always show the file as it is now: a removed file lists nothing.
        Events.Init();
        Groups.Init();
    }
    cutToNotifierWidths(Events, Groups);

    const QString title = kTitlePrefix + m_version;
    ApplicationInfo::set(title, m_version);
    setWindowTitle(title);

    Events.SortEvents(0);
    isEvent();
    const std::size_t actualCount = ActualEvents.EventsList.size();
    const int missed = m_withMissed ? prependMissedEvents(m_shownDays.missedAfter(), Clock::today()) : 0;
    m_missedRows = missed;

    const QString count = QString::number(actualCount);
    RzGroupBox6->setTitle(QStringLiteral(" Актуальные события (") + count + QStringLiteral("):"));
    RzTrayIcon1->setHint(QStringLiteral("Актуальных событий: ") + count);
    RzTrayIcon1->setPicture(kTrayRestingPicture);

    ScrollBox1->hide();
    m_statusesShown = false;
    if (actualCount == 0) {
        RzTrayIcon1->stopAnimation();
        RzTrayIcon1->setPicture(kTrayRestingPicture);
        RzTrayIcon1->setHint(QStringLiteral("Нет актуальных событий"));
    } else {
        RzTrayIcon1->startAnimation();
    }
    // Rows are built as they scroll into view.
    m_rowList->setEvents(ActualEvents.EventsList, missed);
    ScrollBox1->show();
}

std::vector<TReminderEventPtr> TForm2::actualEventsOnly() const
{
    // The missed events a first restore of the day lists first are not today's actual events.
    const auto& listed = ActualEvents.EventsList;
    const auto skip = std::min<std::size_t>(std::size_t(m_missedRows), listed.size());
    return {listed.begin() + std::ptrdiff_t(skip), listed.end()};
}

void TForm2::isEvent()
{
    ::isEvent();
}

void TForm2::connectRow(EventRow* row)
{
    connectRowHandlers<TForm2>(row, this,
                               {.mouseMoved = &TForm2::PanelMouseMove,
                                .pictureEntered = &TForm2::ImageMouseMove,
                                .statusClicked = &TForm2::ScheduleSMSImageClick,
                                .emailClicked = &TForm2::SendEmailImageClick,
                                .smsClicked = &TForm2::SendSMSImageClick});
    // A row that scrolls into view after the statuses were drawn draws them as the others did.
    if (m_statusesShown)
        showAccountStatuses({row});
    m_smsRequests->showBusyIfPending(row);
}

QList<EventRow*> TForm2::rows() const
{
    return m_rowList->rows();
}

EventRow* TForm2::rowWithTag(int tag) const
{
    return m_rowList->row(tag);
}

int TForm2::listedCount() const
{
    return m_rowList->count();
}

QRect TForm2::workArea() const
{
    if (m_workArea)
        return *m_workArea;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TForm2::ChangeSate(int m)
{
    m_tag = m;
    const QRect area = workArea();
    SlidePacer& pacer = SlidePacer::instance();
    if (m == 1) {
        setWindowState(Qt::WindowNoState);
        move(SlidePath::left(area, width()), SlidePath::hiddenTop(area));
        show();
        raise();
        const int limit = SlidePath::shownLimit(area, height());
        while (y() >= limit) {
            pacer.pause();
            // A slide out started while the events were processed takes over.
            if (m_tag != 1)
                return;
            move(x(), y() - 1);
        }
        startAutoHide();
        return;
    }
    if (y() < 0)
        return;
    const int bottom = SlidePath::hiddenTop(area);
    while (y() < bottom) {
        pacer.pause();
        if (m_tag != 0)
            return;
        move(x(), y() + 1);
    }
    hide();
}

void TForm2::startAutoHide()
{
    m_timer1Ticks = 0;
    if (m_withoutTray)
        return;
    Timer1->start();
}

void TForm2::FormShow()
{
    startAutoHide();
}

void TForm2::Timer1Timer()
{
    // The window of a desktop without a notification area stays until it is closed.
    if (m_withoutTray)
        return;
    if (m_timer1Ticks < kHideAfterTicks)
        ++m_timer1Ticks;
    if (m_timer1Ticks < kHideAfterTicks)
        return;
    // A question of this window is open: the window waits for the answer before it goes.
    if (modalOpen())
        return;
    Timer1->stop();
    m_timer1Ticks = 0;
    ChangeSate(0);
}

void TForm2::Timer3Timer()
{
    if (!listStatusesArrived(m_refresh, m_statusPoll))
        return;
    for (const TReminderEventPtr& event : ActualEvents.EventsList)
        cutStatusFields(*event);
    // A list that does not show the current actual events is left alone.
    if (listedCount() == int(ActualEvents.EventsList.size())) {
        UpdateStatusesInWindow(ScrollBox1);
        m_statusesShown = true;
    }
}

void TForm2::RzTrayIcon1RestoreApp()
{
    if (m_tag != 0)
        return;
    // The first restore of a day also shows the reminders of the days nothing was shown.
    m_withMissed = m_shownDays.shownOn(Clock::today());
    LoadEvents();
    m_withMissed = false;
    ChangeSate(1);
}

void TForm2::bringUp()
{
    RzTrayIcon1RestoreApp();
    raise();
    activateWindow();
}

void TForm2::Image1Click()
{
    startControlCenter();
}

void TForm2::N7Click()
{
    startControlCenter();
}

void TForm2::N9Click()
{
    close();
}

void TForm2::startControlCenter()
{
    // A Control Center that cannot be started is not reported.
    ProgramStarter::instance().startProgram(InstallDir::file(kControlCenterProgram), {});
}

void TForm2::FormClose()
{
    Timer1->stop();
    Timer3->stop();
    TrayWait->stop();
    trayWatcher->stop();
    RzTrayIcon1->stopAnimation();
    RzTrayIcon1->hide();
    ActualEvents.Init();
    Q_EMIT programEnded();
}

void TForm2::ImageMouseMove()
{
    ScrollBox1->setFocus();
}

void TForm2::PanelMouseMove()
{
    ScrollBox1->setFocus();
}

void TForm2::ScrollBox1MouseWheelDown()
{
    scrollRowsDown(ScrollBox1, kWheelStep);
}

void TForm2::ScrollBox1MouseWheelUp()
{
    scrollRowsUp(ScrollBox1, kWheelStep);
}

int TForm2::MMessageBox(int T, int BT, const QString& Txt)
{
    ++m_modalDepth;
    const int result = ::MMessageBox(T, BT, Txt);
    --m_modalDepth;
    return result;
}

bool TForm2::modalOpen() const
{
    return m_modalDepth > 0 || QApplication::activeModalWidget() != nullptr;
}

void TForm2::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped: the pop-up of the tray keeps out of the task bar and the
    // pager on every show (a window manager forgets it when the window is withdrawn).
    if (!m_withoutTray && !event->spontaneous())
        requestDesktopWindowStates(windowHandle(), SkipTaskbar | SkipPager);
    QWidget::showEvent(event);
    FormShow();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_withoutTray)
            close();
        else
            ChangeSate(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm2::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The 3-pixel frame around the client area.
    QPainter p(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(0x8A, 0x90, 0xA8));
    p.drawRect(outer);
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(outer.adjusted(1, 1, -1, -1));
    p.setPen(QColor(0xC8, 0xCC, 0xD8));
    p.drawRect(outer.adjusted(2, 2, -2, -2));
}
