/*
 * Builds and runs the gadget window: a side strip with a launcher picture, a scroll box of
 * reminder event rows and a one-line status strip underneath. The constructor lays out the
 * widgets, then ActiveFormCreate loads the user's events from the installation folder into the row
 * list. tmr2 repeats that rebuild at a fixed interval, and tmr1 drives a status poll whose result
 * decorates the rows. Hover and click handlers write hints to the status strip. Window, key, mouse
 * and paint events go to the attached events sink, which is told of the creation once, when a sink
 * is first set.
 */
#include "gadget_control/gadget_form.h"

#include "gadget_control/gadget_events_sink.h"
#include "look/colors.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/strips.h"
#include "model/events.h"
#include "platform/registry.h"
#include "reminders/event_row.h"
#include "reminders/event_row_list.h"
#include "reminders/row_actions.h"
#include "reminders/row_schedule_requests.h"
#include "reminders/row_scroll_box.h"
#include "service/account_state.h"
#include "service/service_request.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace datelark;

namespace {

const QString kCaption = QStringLiteral(" Актуальные события");
const QString kLoadError = QStringLiteral("Ошибка загрузки данных");
constexpr int kStatusStripHeight = 21;

}  // namespace

TDLK_Gadget::TDLK_Gadget(QWidget* parent)
    : QWidget(parent),
      tmr1(new QTimer(this)),
      tmr2(new QTimer(this)),
      m_refresh(kVersion),
      m_statusPoll(tmr1, kReminderPollInterval, kStatusPollLimit)
{
    // The gadget carries its own HTTP client instead of the installation's transport library.
    useRequestTransport(RequestTransport::Gadget);
    // Order matters: buildForm creates m_rowList and the status label that ActiveFormCreate uses.
    // m_created is set last, so OnCreate goes to a sink only once the form is complete.
    buildForm();
    Initialize();
    ActiveFormCreate();
    tmr2->start();
    m_created = true;
}

TDLK_Gadget::~TDLK_Gadget()
{
    // The sink is told before QWidget's destructor deletes the child widgets and timers.
    if (m_sink)
        m_sink->OnDestroy();
}

void TDLK_Gadget::buildForm()
{
    setObjectName(QStringLiteral("DLK_Gadget"));
    resize(kWidth, kHeight);
    setColor(look::toQColor(look::kCream));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzPanel1 = new look::SideStrip(QStringLiteral("Datelark Gadget"), true, this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    img1 = RzPanel1->launcher();
    img1->setObjectName(QStringLiteral("img1"));
    img1->setToolTip(QStringLiteral("Вызвать Control Center"));
    connect(img1, &look::PictureLabel::clicked, this, &TDLK_Gadget::img2Click);
    layout->addWidget(RzPanel1);

    RzPanel2 = new look::Panel(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setBorder(look::Panel::Border::FlatRounded);
    RzPanel2->setColor(look::toQColor(look::kCream));
    layout->addWidget(RzPanel2, 1);
    auto* body = new QVBoxLayout(RzPanel2);
    body->setContentsMargins(2, 2, 2, 2);
    body->setSpacing(2);

    ScrollBox1 = new QScrollArea(RzPanel2);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // setUpRowScrollBox returns the row list inside the scroll area. The list here and the
    // viewport below both get the same cream Window colour.
    m_rowList = setUpRowScrollBox(ScrollBox1, RowStyle::gadget());
    QPalette cream = m_rowList->palette();
    cream.setColor(QPalette::Window, look::toQColor(look::kCream));
    m_rowList->setPalette(cream);
    m_rowList->setAutoFillBackground(true);
    // Each row the list makes is wired up in connectRow, including the rows made again by every
    // rebuild.
    connect(m_rowList, &EventRowList::rowCreated, this, &TDLK_Gadget::connectRow);
    // When a schedule request reports back for a row that has a status picture, the picture's
    // tooltip becomes the status text.
    m_smsRequests = std::make_unique<RowScheduleRequests>(m_rowList, this, [this](TReminderEvent&, EventRow* row) {
        if (row && row->statusPicture())
            showStatusText(row->statusPicture()->toolTip());
    });
    ScrollBox1->viewport()->setPalette(cream);
    body->addWidget(ScrollBox1, 1);

    RzPanel3 = new look::Panel(RzPanel2);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setBorder(look::Panel::Border::FlatRounded);
    RzPanel3->setColor(look::toQColor(look::kCream));
    // The fixed height keeps the strip the same size whatever text it shows.
    RzPanel3->setFixedHeight(kStatusStripHeight);
    auto* strip = new QHBoxLayout(RzPanel3);
    strip->setContentsMargins(4, 0, 4, 0);
    RzPanel3Text = new QLabel(RzPanel3);
    RzPanel3Text->setObjectName(QStringLiteral("RzPanel3Text"));
    RzPanel3Text->setTextFormat(Qt::PlainText);
    strip->addWidget(RzPanel3Text);
    body->addWidget(RzPanel3);

    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr2->setObjectName(QStringLiteral("tmr2"));
    // Each timeout of tmr2 rebuilds the whole list through ActiveFormCreate. The timer is started
    // only after the first build in the constructor.
    tmr2->setInterval(kRebuildInterval);
    connect(tmr1, &QTimer::timeout, this, &TDLK_Gadget::tmr1Timer);
    connect(tmr2, &QTimer::timeout, this, &TDLK_Gadget::tmr2Timer);
}

void TDLK_Gadget::Initialize()
{
    // The form's own events reach the sink through event() and the input handlers below; a sink
    // set later hears about the creation it missed (EventSinkChanged).
}

void TDLK_Gadget::EventSinkChanged(TDLK_GadgetEventsSink* sink)
{
    m_sink = sink;
    // OnCreate is sent at most once per form. Replacing or re-attaching a sink later does not
    // repeat it, and a null sink only detaches.
    if (m_sink && m_created && !m_createdSent) {
        m_createdSent = true;
        m_sink->OnCreate();
    }
}

QString TDLK_Gadget::installationFolder()
{
    // Read only: a missing key is not created.
    return Registry::value(installationKey()).value_or(QString());
}

// The folder and the relative path are joined as they are, with no separator added, so any
// separator must come with relativePath. An empty folder leaves just relativePath.
QString TDLK_Gadget::folderFile(const QString& relativePath) const
{
    // Read anew for every path, so a moved installation is found without a restart.
    return installationFolder() + relativePath;
}

void TDLK_Gadget::ActiveFormCreate()
{
    m_version = kVersion;
    setWindowTitle(kCaption);
    // Each rebuild clears the confirmed phone held in the shared account state.
    accountState().confirmedPhone.clear();
    ActualEvents.Init();
    m_refresh.start();
    m_statusPoll.start();
    showStatusText({});

    const QString folder = installationFolder();
    const QString eventsPath = userFile(folder, kEventsFile);
    // Without a recorded installation there is nothing to read: a file at the root of the file
    // system is not the user's.
    if (!folder.isEmpty() && QFileInfo::exists(eventsPath)) {
        // A load result of -1 shows the error in the status strip, and the list is still sorted
        // and shown.
        if (Events.LoadEventsAndGroups(eventsPath) == -1)
            showStatusText(kLoadError);
    } else {
        Events.Init();
        Groups.Init();
    }
    Events.SortEvents(0);
    isEvent();

    // Rows of the new list get no statuses until tmr1's poll next succeeds. connectRow checks this
    // flag for each new row.
    m_statusesShown = false;
    m_rowList->setEvents(ActualEvents.EventsList);
    Q_EMIT rowsRebuilt();
}

QList<EventRow*> TDLK_Gadget::rows() const
{
    return m_rowList->rows();
}

QWidget* TDLK_Gadget::emptyPanel() const
{
    // The list may hold several such panels. The first visible one is returned, and null when all
    // are hidden or none exists.
    const auto panels = m_rowList->findChildren<QWidget*>(QStringLiteral("NoEventsPanel"));
    for (QWidget* panel : panels) {
        if (!panel->isHidden())
            return panel;
    }
    return nullptr;
}

void TDLK_Gadget::connectRow(EventRow* row)
{
    connect(row, &EventRow::mouseMoved, this, &TDLK_Gadget::PanelMouseMove);
    connect(row, &EventRow::descriptionClicked, this, &TDLK_Gadget::PanelMouseMove_1);
    connect(row, &EventRow::statusClicked, this, &TDLK_Gadget::ScheduleSMSImageClick);
    connect(row, &EventRow::emailClicked, this, &TDLK_Gadget::SendEmailImageClick);
    connect(row, &EventRow::smsClicked, this, &TDLK_Gadget::SendSMSImageClick);
    connect(row, &EventRow::pictureEntered, this, &TDLK_Gadget::ImageMouseMove);
    // A row made after the statuses were applied gets them at once, with the same mobile-only
    // phone rule that UpdateStatusesInWindow uses.
    if (m_statusesShown)
        showStatuses({row}, smsSetUp(accountState().confirmedPhone, PhoneRule::MobileOnly));
    m_smsRequests->showBusyIfPending(row);
}

EventRow* TDLK_Gadget::rowWithTag(int tag) const
{
    // The first row with the tag wins, and null comes back when no row has it.
    for (EventRow* row : rows()) {
        if (row->tag() == tag)
            return row;
    }
    return nullptr;
}

void TDLK_Gadget::tmr1Timer()
{
    const int code = m_refresh.code();
    // Statuses are applied only when the poll reports it has finished, the refresh code is 1 and
    // applying the refresh to the account state and events succeeds. Every other tick changes
    // nothing here.
    if (m_statusPoll.tick(code) == PollTimer::Tick::Finished && code == 1
        && m_refresh.apply(accountState(), ActualEvents)) {
        m_statusesShown = true;
        UpdateStatusesInWindow(ScrollBox1);
    }
}

void TDLK_Gadget::tmr2Timer()
{
    // The scroll box is hidden while the list is rebuilt and shown again after.
    ScrollBox1->hide();
    ActiveFormCreate();
    ScrollBox1->show();
}

void TDLK_Gadget::UpdateStatusesInWindow(QWidget* WC)
{
    // Every row under WC, at any depth, is given statuses.
    showStatuses(WC->findChildren<EventRow*>(), smsSetUp(accountState().confirmedPhone, PhoneRule::MobileOnly));
}

QString TDLK_Gadget::statusText() const
{
    return m_statusText;
}

void TDLK_Gadget::showStatusText(const QString& text)
{
    m_statusText = text;
    // A hint longer than the strip ends in "…"; the whole of it stays the strip's name.
    const int width = qMax(RzPanel3Text->width(), RzPanel3->contentsRect().width() - 8);
    RzPanel3Text->setText(RzPanel3Text->fontMetrics().elidedText(text, Qt::ElideRight, width));
    RzPanel3Text->setAccessibleName(text);
    RzPanel3->setAccessibleName(text);
    // Empty text blanks the strip but never hides it, and any other text shows the strip again.
    if (!text.isEmpty())
        RzPanel3->show();
}

void TDLK_Gadget::ImageMouseMove(look::PictureLabel* Sender)
{
    if (Sender)
        showStatusText(Sender->toolTip());
}

void TDLK_Gadget::PanelMouseMove()
{
    showStatusText({});
}

void TDLK_Gadget::PanelMouseMove_1()
{
    showStatusText({});
}

QColor TDLK_Gadget::Color() const
{
    // The Color property is the palette's Window role, which autoFillBackground paints behind the
    // form.
    return palette().color(QPalette::Window);
}

void TDLK_Gadget::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

bool TDLK_Gadget::event(QEvent* event)
{
    // Activation changes go to the sink before Qt handles the event, and every event still reaches
    // QWidget::event.
    if (m_sink) {
        if (event->type() == QEvent::WindowActivate)
            m_sink->OnActivate();
        else if (event->type() == QEvent::WindowDeactivate)
            m_sink->OnDeactivate();
    }
    return QWidget::event(event);
}

void TDLK_Gadget::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only keys that produce exactly one character reach the sink; for example, "a" arrives as 97.
    // If the host sets the key to 0 the event stops here. Otherwise the original event goes on
    // unchanged, so any other value the host sets is not applied.
    if (m_sink && text.size() == 1) {
        std::int16_t key = std::int16_t(text.at(0).unicode());
        m_sink->OnKeyPress(key);
        if (key == 0)
            return;
    }
    QWidget::keyPressEvent(event);
}

void TDLK_Gadget::mousePressEvent(QMouseEvent* event)
{
    // Qt delivers a press before a double click, so a double click reaches the sink as OnClick and
    // then OnDblClick.
    if (m_sink)
        m_sink->OnClick();
    QWidget::mousePressEvent(event);
}

void TDLK_Gadget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_sink)
        m_sink->OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

void TDLK_Gadget::paintEvent(QPaintEvent* event)
{
    // The form is painted first, so OnPaint comes after the drawing.
    QWidget::paintEvent(event);
    if (m_sink)
        m_sink->OnPaint();
}
