/*
 * The reminder window: it builds a fixed-size cream window with a side strip, a scrolling list of
 * event rows and a footer button, then loads settings and events into rows. Four timers drive it.
 * Timer1 waits out the hide delay and then fades the window and closes it, Timer2 counts the
 * button caption down each second, Timer3 polls the status refresh, and Timer4 rebuilds the rows
 * every minute. While a modal is open (own depth counter or any Qt modal), the countdown and fade
 * pause and a due rebuild is deferred until modalClosed brings the depth back to zero.
 */
#include "reminder_window/reminder_form.h"

#include "dialogs/application_info.h"
#include "dialogs/events_saving.h"
#include "dialogs/message_box.h"
#include "dialogs/send_sms_form.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "model/events.h"
#include "model/missed_events.h"
#include "platform/clock.h"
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
#include "settings/reminder_settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using namespace datelark;

namespace {

const QString kThanks = QStringLiteral("Спасибо за напоминание!");
// One countdown tick; the caption shows m_remainingTime divided by this interval.
constexpr int kCountdownInterval = 1000;
constexpr int kRefreshInterval = 60000;

// N seconds as a timer interval; absurd values are held to what a timer can count.
int secondsToMilliseconds(int seconds)
{
    // Widened before multiplying, so 3,000,000 s gives 3,000,000,000 ms without overflowing; the
    // result is clamped to 0 through 2,147,483,647.
    const qint64 ms = qint64(seconds) * 1000;
    return int(qBound<qint64>(0, ms, qint64(std::numeric_limits<int>::max())));
}

}  // namespace

// The timers are children of the window and go with it; m_statusPoll takes over Timer3 with a 1000
// ms interval and a 60-tick limit.
Tf_01::Tf_01(QStringList arguments, QWidget* parent)
    : QWidget(parent),
      Timer1(new QTimer(this)),
      Timer2(new QTimer(this)),
      Timer3(new QTimer(this)),
      Timer4(new QTimer(this)),
      m_arguments(std::move(arguments)),
      m_refresh(kReminderWindowVersion),
      m_statusPoll(Timer3, kReminderPollInterval, kStatusPollLimit)
{
    // buildForm must come first: FormCreate writes into RzLabel1 and starts Timer4, which both
    // exist only after it.
    buildForm();
    FormCreate();
}

Tf_01::~Tf_01() = default;

void Tf_01::buildForm()
{
    setObjectName(QStringLiteral("f_01"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(395, 249);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look::toQColor(look::kCream));
    setPalette(palette);
    setAutoFillBackground(true);
    setOpacity(kInitialOpacity);
    // Centres the window on the available area of the primary screen; without a primary screen it
    // keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    LeftStrip = new look::SideStrip(QStringLiteral("Datelark Window"), true, this);
    LeftStrip->setObjectName(QStringLiteral("LeftStrip"));
    Image1 = LeftStrip->launcher();
    Image1->setObjectName(QStringLiteral("Image1"));
    // A click on the strip's picture starts the Control Center.
    connect(Image1, &look::PictureLabel::clicked, this, &Tf_01::b_02Click);
    layout->addWidget(LeftStrip);

    Panel1 = new look::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setBorder(look::Panel::Border::Lowered);
    Panel1->setColor(look::toQColor(look::kCream));
    // Lets eventFilter turn a left click on the bare panel into Panel1Click.
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1, 1);

    auto* body = new QVBoxLayout(Panel1);
    body->setContentsMargins(4, 2, 4, 0);
    body->setSpacing(0);

    EventsBox = new look::GroupBox(QStringLiteral(" События:  "), Panel1);
    EventsBox->setObjectName(QStringLiteral("EventsBox"));
    auto* boxLayout = new QVBoxLayout(EventsBox);
    boxLayout->setContentsMargins(4, 12, 2, 4);
    ScrollBox1 = new QScrollArea(EventsBox);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_rowList = setUpRowScrollBox(ScrollBox1, RowStyle::reminderWindow());
    QPalette cream = m_rowList->palette();
    cream.setColor(QPalette::Window, look::toQColor(look::kCream));
    m_rowList->setPalette(cream);
    m_rowList->setAutoFillBackground(true);
    // Every row the list creates, including ones made after a rebuild, gets its handlers here.
    connect(m_rowList, &EventRowList::rowCreated, this, &Tf_01::connectRow);
    // The event's SID lives in the events file only, so every answer is saved at once.
    m_smsRequests = std::make_unique<RowScheduleRequests>(m_rowList, this, [](TReminderEvent&, EventRow*) {
        // The callback ignores the event and row it is given and saves the whole events file.
        saveEventsTellingOutcome(userFile(kEventsFile));
    });
    auto* wheel = new RowWheelWatcher(ScrollBox1);
    connect(wheel, &RowWheelWatcher::turnedDown, this, &Tf_01::ScrollBoxMouseWheelDown);
    connect(wheel, &RowWheelWatcher::turnedUp, this, &Tf_01::ScrollBoxMouseWheelUp);
    boxLayout->addWidget(ScrollBox1);
    body->addWidget(EventsBox, 1);

    Footer = new look::FooterStrip(Panel1);
    Footer->setObjectName(QStringLiteral("Footer"));
    Footer->setFixedHeight(45);
    RzLabel1 = Footer->caption();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setText(QStringLiteral(" Datelark "));
    SpeedButton2 = new look::FlatButton(kThanks, Footer);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setFont(look::faceFont(look::Face::Tahoma, 8, true));
    SpeedButton2->setIcon(look::thanksPicture());
    connect(SpeedButton2, &QPushButton::clicked, this, &Tf_01::b_01Click);
    Footer->buttonRow()->addWidget(SpeedButton2);
    body->addWidget(Footer);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Timer1 gets its interval in buildWindow, and Timer3 gets its interval from m_statusPoll.
    Timer2->setInterval(kCountdownInterval);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(kRefreshInterval);
    connect(Timer1, &QTimer::timeout, this, &Tf_01::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Tf_01::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &Tf_01::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &Tf_01::Timer4Timer);
}

void Tf_01::FormCreate()
{
    m_version = kReminderWindowVersion;
    // The caption becomes " Datelark " followed by the version and a space.
    RzLabel1->setText(RzLabel1->text() + m_version + u' ');
    buildWindow();
    // Started once here; buildWindow reruns on every Timer4 timeout without touching Timer4.
    Timer4->start();
}

void Tf_01::buildWindow()
{
    // Each build starts a new status refresh, whose arrival Timer3Timer watches for.
    restartListStatusRefresh(m_refresh, m_statusPoll);

    m_localizationPath = InstallDir::file(kLocalizationFile);
    const QString settingsPath = userFile(kSettingsFile);
    // Without a settings file m_remainingTime keeps whatever value it already had.
    if (QFileInfo::exists(settingsPath))
        m_remainingTime = secondsToMilliseconds(hideAfterSeconds(settingsPath));

    const QString eventsPath = userFile(kEventsFile);
    // A missing events file is skipped silently; only a load that returns -1 shows the message,
    // inside a ModalScope.
    if (QFileInfo::exists(eventsPath) && Events.LoadEventsAndGroups(eventsPath) == -1) {
        ModalScope modal(*this);
        ShowPlainMessage(m_texts.LoadSingleString(QStringLiteral("msg02"), m_localizationPath));
    }

    ApplicationInfo::set(QStringLiteral("Datelark ") + m_version, m_version);

    Timer1->setInterval(m_remainingTime);
    // On every run, the one-minute rebuild included, a non-zero delay restarts the countdown from
    // full opacity. A zero delay or the Send SMS launcher leaves both timers stopped.
    if (m_remainingTime != 0 && !isSendSmsLauncher()) {
        m_fading = false;
        setOpacity(kInitialOpacity);
        Timer1->start();
        Timer2->start();
    }

    Events.SortEvents(0);
    isEvent();
    // Taken before prependMissedEvents runs, so the window title shows this count.
    const std::size_t actualCount = ActualEvents.EventsList.size();
    // The reminders of the days nothing was shown come first. The launcher of the Send SMS
    // dialog shows no reminders at all.
    m_missedCount = 0;
    if (!isSendSmsLauncher()) {
        const QDate today = Clock::today();
        // Today is recorded before missedAfter is asked for the days without a showing.
        m_shownDays.shownOn(today);
        m_missedCount = prependMissedEvents(m_shownDays.missedAfter(), today);
    }

    setWindowTitle(m_texts.LoadSingleString(QStringLiteral("appName_00"), m_localizationPath) + QStringLiteral(" :: ")
                   + QString::number(actualCount));
    setCountdownCaption();
    clearRows();
    addRows();
    Q_EMIT rowsRebuilt();
}

void Tf_01::setCountdownCaption()
{
    // For example, 15000 ms remaining with a 1000 ms interval gives the caption suffix " (15)".
    SpeedButton2->setText(kThanks + QStringLiteral(" (") + QString::number(m_remainingTime / Timer2->interval())
                          + u')');
}

void Tf_01::clearRows()
{
    // New rows draw no statuses until Timer3 reports a fresh refresh.
    m_statusesShown = false;
    m_rowList->clear();
}

void Tf_01::addRows()
{
    m_rowList->setEvents(ActualEvents.EventsList, m_missedCount);
}

void Tf_01::connectRow(EventRow* row)
{
    connectRowHandlers<Tf_01>(row, this,
                              {.mouseMoved = &Tf_01::PanelMouseMove,
                               .pictureEntered = &Tf_01::PanelMouseMove,
                               .descriptionClicked = &Tf_01::Panel1Click,
                               .statusClicked = &Tf_01::ScheduleSMSImageClick,
                               .emailClicked = &Tf_01::SendEmailImageClick,
                               .smsClicked = &Tf_01::SendSMSImageClick});
    // A row that scrolls into view after the statuses came in draws them as the others do.
    if (m_statusesShown)
        showAccountStatuses({row});
    // A row rebuilt while its SMS request is still pending shows as busy again.
    m_smsRequests->showBusyIfPending(row);
}

QList<EventRow*> Tf_01::rows() const
{
    return m_rowList->rows();
}

void Tf_01::FormActivate()
{
    // FormActivate is posted on both Show and WindowActivate; the flag makes it run once.
    if (m_activated)
        return;
    m_activated = true;
    LoadParams();
}

bool Tf_01::isSendSmsLauncher() const
{
    // Any first argument other than "x", such as "0" or a phone number, makes this the launcher.
    return !m_arguments.isEmpty() && m_arguments.first() != u"x";
}

void Tf_01::start()
{
    // The launcher is never shown. The posted call runs once main has entered the event loop.
    if (isSendSmsLauncher())
        QTimer::singleShot(0, this, &Tf_01::FormActivate);
    else
        show();
}

void Tf_01::LoadParams()
{
    // Without arguments the countdown set by buildWindow goes on.
    if (m_arguments.isEmpty())
        return;
    const QString first = m_arguments.first();
    if (first == u"x") {
        stopAutoHide();
        return;
    }
    // Anything else is a phone number ("0": none) for the Send SMS dialog, and then the program ends.
    Timer1->stop();
    Timer2->stop();
    // exec blocks until the dialog closes; after that the window closes and main quits through its
    // queued connection.
    openSendSmsForm(nullptr, first == u"0" ? QString() : first, true);
    close();
    Q_EMIT sendSmsLauncherFinished();
}

void Tf_01::Timer1Timer()
{
    // A tick during a modal is dropped, so neither the delay nor the fade advances.
    if (modalOpen())
        return;
    // The first timeout ends the hide delay; later timeouts come at the fade interval.
    if (!m_fading) {
        m_fading = true;
        Timer1->setInterval(kFadeInterval);
        return;
    }
    if (m_alphaBlendValue <= 0) {
        Timer1->stop();
        close();
        return;
    }
    // Steps of 10 clamped at 0: 5 becomes 0, and the next timeout closes the window.
    setOpacity(qMax(0, m_alphaBlendValue - 10));
}

void Tf_01::Timer2Timer()
{
    if (modalOpen())
        return;
    m_remainingTime -= kCountdownInterval;
    // Timer2 keeps ticking after the count goes below zero, but the caption stops at 0.
    if (m_remainingTime >= 0)
        setCountdownCaption();
}

void Tf_01::Timer3Timer()
{
    // Once the statuses arrive, every row under ScrollBox1 is redrawn and later rows follow
    // through connectRow.
    if (listStatusesArrived(m_refresh, m_statusPoll)) {
        m_statusesShown = true;
        UpdateStatusesInWindow(ScrollBox1);
    }
}

void Tf_01::Timer4Timer()
{
    // A question or dialog of a row still holds on to its event: rebuilding the rows under it
    // would pull them away. The rebuild runs once the last one has closed.
    if (modalOpen()) {
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    // The scroll box stays hidden while its rows are cleared and rebuilt.
    ScrollBox1->hide();
    buildWindow();
    ScrollBox1->show();
}

void Tf_01::b_01Click()
{
    close();
}

void Tf_01::b_02Click()
{
    startControlCenter();
}

void Tf_01::startControlCenter()
{
    // A Control Center that cannot be started leaves the window as it is.
    ProgramStarter::instance().startProgram(InstallDir::file(kControlCenterProgram), {});
}

void Tf_01::Panel1Click()
{
    stopAutoHide();
}

void Tf_01::stopAutoHide()
{
    Timer1->stop();
    Timer2->stop();
    // Opacity goes back only when the fade had begun; during the delay it is still the initial
    // value.
    if (m_fading) {
        m_fading = false;
        setOpacity(kInitialOpacity);
    }
    // The caption loses its count, showing that the window stays open.
    SpeedButton2->setText(kThanks);
}

void Tf_01::ScrollBoxMouseWheelDown()
{
    scrollRowsDown(ScrollBox1, kWheelStep);
}

void Tf_01::ScrollBoxMouseWheelUp()
{
    scrollRowsUp(ScrollBox1, kWheelStep);
}

void Tf_01::PanelMouseMove()
{
    ScrollBox1->setFocus();
}

int Tf_01::MMessageBox(int T, int BT, const QString& Txt)
{
    // Counts as a modal so the timers pause and rebuilds wait while the box is open.
    ModalScope modal(*this);
    return ::MMessageBox(T, BT, Txt);
}

bool Tf_01::modalOpen() const
{
    // Covers the window's own modals and any other Qt modal widget.
    return m_modalDepth > 0 || QApplication::activeModalWidget() != nullptr;
}

void Tf_01::modalClosed()
{
    // Run after the handler that opened the modal has finished with its rows.
    if (--m_modalDepth == 0 && m_rebuildPending)
        QTimer::singleShot(0, this, &Tf_01::runPendingRebuild);
}

void Tf_01::runPendingRebuild()
{
    // State can change before the posted call runs, so it is checked again.
    if (!m_rebuildPending || m_modalDepth > 0)
        return;
    if (QApplication::activeModalWidget()) {
        // A modal that is not the window's own (none is expected): look again shortly.
        QTimer::singleShot(100, this, &Tf_01::runPendingRebuild);
        return;
    }
    // Timer4Timer rebuilds and clears m_rebuildPending.
    Timer4Timer();
}

void Tf_01::setOpacity(int alpha)
{
    // Alpha runs 0 to 255: 255 gives opacity 1.0 and 128 gives about 0.502; m_alphaBlendValue
    // keeps the integer for the fade.
    m_alphaBlendValue = alpha;
    setWindowOpacity(alpha / 255.0);
}

bool Tf_01::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &Tf_01::FormActivate);
    return QWidget::event(event);
}

bool Tf_01::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases on the panel itself reach here; the event is still passed on, not consumed.
    if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Panel1Click();
    }
    return QWidget::eventFilter(watched, event);
}
