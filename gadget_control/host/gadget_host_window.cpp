/*
 * Hosts one gadget control in a frameless window kept below other windows, with a bar on top
 * holding a caption and a close button above the control's own widget. The constructor fits the
 * manifest size to the primary screen, adds the bar's height, and moves the window to its
 * remembered place if that place can still be reached, else to the top right of the screen. A left
 * press on the bar or caption starts a move by the window manager where the platform allows one,
 * and the debounce timer saves the place as it moves; otherwise the event filter drags the window
 * itself and saves on release. The close button removes the login entry, saves the place, emits
 * closedByUser and closes. The destructor gives up the control reference taken in the constructor.
 */
#include "gadget_host_window.h"

#include "platform/autostart_entry.h"
#include "platform/desktop_window_states.h"
#include "platform/registry.h"

#include <QCoreApplication>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QVBoxLayout>

using datelark::AutostartEntry;
using datelark::Registry;
using datelark::RegistryTree;

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");

}  // namespace

GadgetHostWindow::GadgetHostWindow(DlkGadget* control, const QString& name, const QSize& size, QString placeKey,
                                   QString manifestPath)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool),
      m_control(control),
      m_placeKey(std::move(placeKey)),
      m_manifestPath(std::move(manifestPath)),
      m_savePlace(new QTimer(this))
{
    setObjectName(QStringLiteral("GadgetHostWindow"));
    setWindowTitle(name);
    // With this off, close() only hides the window, so the window stays alive until whoever owns
    // it destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A desktop gadget: on every virtual desktop, under the other windows, and neither in the task
    // bar nor in the pager.
    datelark::keepDesktopWindowStates(this, datelark::SkipTaskbar | datelark::SkipPager | datelark::Sticky | datelark::Below);
    // A move by the window manager comes as many small moves: the place is written once it rests.
    m_savePlace->setObjectName(QStringLiteral("SavePlace"));
    m_savePlace->setSingleShot(true);
    // Each moveEvent restarts this single-shot timer, so the place is written once, 500 ms after
    // the last move.
    m_savePlace->setInterval(500);
    connect(m_savePlace, &QTimer::timeout, this, [this] { savePlace(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Bar"));
    bar->setFixedHeight(kBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QColor(0x5A, 0x6E, 0x8C));
    barPalette.setColor(QPalette::WindowText, Qt::white);
    barPalette.setColor(QPalette::ButtonText, Qt::white);
    bar->setPalette(barPalette);
    bar->setCursor(Qt::SizeAllCursor);
    // The filter on the bar and the caption makes a left press on either start a drag; the close
    // button has no filter, so its clicks still reach it.
    bar->installEventFilter(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 0, 0, 0);
    barLayout->setSpacing(0);
    Caption = new QLabel(name, bar);
    Caption->setObjectName(QStringLiteral("Caption"));
    QFont small = Caption->font();
    small.setPointSize(7);
    small.setBold(true);
    Caption->setFont(small);
    Caption->installEventFilter(this);
    barLayout->addWidget(Caption, 1);
    CloseButton = new QToolButton(bar);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("×"));
    CloseButton->setToolTip(QStringLiteral("Закрыть гаджет"));
    CloseButton->setAccessibleName(QStringLiteral("Закрыть гаджет"));
    CloseButton->setAutoRaise(true);
    // The button is 20 by 16 pixels: a little wider than the bar is high.
    CloseButton->setFixedSize(kBarHeight + 4, kBarHeight);
    CloseButton->setCursor(Qt::ArrowCursor);
    connect(CloseButton, &QToolButton::clicked, this, &GadgetHostWindow::CloseButtonClick);
    barLayout->addWidget(CloseButton);
    layout->addWidget(bar);

    // For example, a 280 by 225 manifest size on a 1920 by 1040 work area stays 280 by 225; on a
    // work area only 200 high it becomes 280 by 184.
    const QSize shown = sizeOnScreen(size);
    // Widget() may return null; the window is then just the bar at the fitted size.
    if (auto* widget = static_cast<QWidget*>(m_control->vtbl->Widget(m_control))) {
        widget->setParent(this);
        widget->setFixedSize(shown);
        layout->addWidget(widget);
        widget->show();
    }
    // For example, a 280 by 225 control gives a 280 by 241 window.
    setFixedSize(shown.width(), shown.height() + kBarHeight);

    if (const auto place = savedPlace(m_placeKey, this->size())) {
        move(*place);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A new gadget starts at the top right of the desktop, where gadgets live, all of it on
        // the screen.
        const QRect area = screen->availableGeometry();
        // For example, on a work area at (0,0) sized 1920 by 1040, a 280 by 241 window goes to x =
        // 1920 - 280 - 16 = 1624 and y = min(16, 1040 - 241) = 16. The qMax calls keep the
        // top-left corner on the area when the window is larger than it.
        move(qMax(area.left(), area.right() + 1 - width() - kMargin),
             qMax(area.top(), qMin(area.top() + kMargin, area.bottom() + 1 - height())));
    }
}

GadgetHostWindow::~GadgetHostWindow()
{
    // The control ends with its last reference; its window goes with it.
    m_control->vtbl->Release(m_control);
}

std::optional<QPoint> GadgetHostWindow::savedPlace(const QString& placeKey, const QSize& windowSize)
{
    // Both values must exist and parse as integers; if either fails, the constructor falls back to
    // the default corner.
    const auto left = Registry::value(placeKey, kLeft);
    const auto top = Registry::value(placeKey, kTop);
    if (!left || !top)
        return std::nullopt;
    bool leftOk = false;
    bool topOk = false;
    const QPoint place(left->toInt(&leftOk), top->toInt(&topOk));
    if (!leftOk || !topOk)
        return std::nullopt;
    if (!placeReachable(place, windowSize))
        return std::nullopt;
    return place;
}

bool GadgetHostWindow::placeReachable(const QPoint& place, const QSize& windowSize)
{
    // Only the bar is tested, because the bar is what the user drags. With kMinVisibleBar = 48 and
    // a 280-wide bar at x = 1900 on a 1920-wide screen, only 20 pixels show, so the place is
    // rejected. A bar 30 pixels wide must show its whole width, and at least 8 of its 16 rows must
    // be on the screen.
    const QRect bar(place, QSize(windowSize.width(), kBarHeight));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = bar & screen->availableGeometry();
        if (seen.width() >= qMin(kMinVisibleBar, bar.width()) && seen.height() >= kBarHeight / 2)
            return true;
    }
    return false;
}

QSize GadgetHostWindow::sizeOnScreen(const QSize& manifestSize)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the manifest size is used as it is.
    if (!screen)
        return manifestSize;
    const QRect area = screen->availableGeometry();
    // The bar's height is subtracted so that the bar and the control together fit the area's
    // height.
    return manifestSize.boundedTo(QSize(area.width(), area.height() - kBarHeight));
}

void GadgetHostWindow::savePlace() const
{
    const QPoint place = pos();
    Registry::modify([&](RegistryTree& tree) {
        // Stored as decimal text, which savedPlace reads back with toInt.
        tree.setValue(m_placeKey, kLeft, QString::number(place.x()));
        tree.setValue(m_placeKey, kTop, QString::number(place.y()));
        return true;
    });
}

QString GadgetHostWindow::autostartName()
{
    return QStringLiteral("DLK_GadgetHost");
}

bool GadgetHostWindow::start()
{
    // The window is shown before the login entry is written, so a failure to write the entry does
    // not hide the gadget. The entry restarts this executable with the same manifest path.
    show();
    return AutostartEntry(autostartName())
        .install(QCoreApplication::applicationFilePath(), windowTitle(), {m_manifestPath});
}

void GadgetHostWindow::bringUp()
{
    show();
    raise();
    activateWindow();
}

void GadgetHostWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Moves before the first system move are not saved here; the manual drag saves its place on
    // release instead.
    if (m_systemMove)
        m_savePlace->start();
}

bool GadgetHostWindow::startDrag(QMouseEvent* press)
{
    // startSystemMove returns false where the window manager cannot move the window. For example,
    // a press at (1700,30) with the frame at (1624,16) gives an offset of (76,14), and a later
    // move to (1500,100) puts the window at (1424,86).
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) {
        m_systemMove = true;
        return true;
    }
    m_dragging = true;
    m_dragOffset = press->globalPosition().toPoint() - frameGeometry().topLeft();
    return true;
}

void GadgetHostWindow::CloseButtonClick()
{
    // Closed by the user, not by the end of the session: it stays away at the next login.
    AutostartEntry(autostartName()).remove();
    // The place is saved before closing, so the next start opens the gadget where the user left
    // it.
    savePlace();
    // main connects this signal to quit through a queued connection, so close() below still runs
    // before the application quits.
    Q_EMIT closedByUser();
    close();
}

bool GadgetHostWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // startDrag always returns true, so every left press is consumed; presses with other
        // buttons pass on.
        if (mouse->button() == Qt::LeftButton)
            return startDrag(mouse);
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            savePlace();
            // Consuming the release keeps it from reaching the caption or bar as a click.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
