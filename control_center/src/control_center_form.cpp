/*
 * Builds the main window: a white header, a splitter with a navigation column on the left, a stack
 * of five pages on the right, a menu bar, a tray icon and five timers. The constructor creates the
 * timers and wraps three of them in PollTimer objects. buildForm then lays out every widget and
 * connects the signals, and FormCreate runs last, when every member exists. Pages go into
 * RzPageControl1 in the same order as the navigation entries' tags, 0 to 4. Timer2 and Timer4 are
 * also handed to the SMS page, but their timeouts still go to this window's handlers.
 */
#include "control_center/control_center_form.h"

#include "control_center/group_tab_bar.h"
#include "control_center/navigation_entry.h"
#include "control_center/progress_panel.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "integration/reminder_page.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/pictures.h"
#include "sms/sms_page.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

using namespace datelark;

namespace {

// Shown in the header, on the about page and as the tray tooltip.
const QString kTitle = QStringLiteral("Datelark Control Center");
// The starting client size. The splitter's first split is also computed from this width.
constexpr int kClientWidth = 802;
constexpr int kClientHeight = 565;

// The main window's flat buttons turn their text blue under the mouse and take their own colour
// back when it leaves.
class BlueWhileHovered final : public QObject {
public:
    using QObject::QObject;

    // On Enter of an enabled button, its current text colour is saved in m_own and replaced by
    // blue. On Leave, the saved colour is restored only if an Enter was recorded. A button entered
    // while disabled leaves m_own invalid, so its Leave changes nothing. Returning false lets the
    // button handle every event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The static_cast relies on the filter being installed only on FlatButtons. pageButton is
        // the only place here that installs it.
        auto* button = static_cast<look::FlatButton*>(watched);
        if (event->type() == QEvent::Enter && button->isEnabled()) {
            m_own = button->textColor();
            button->setTextColor(Qt::blue);
        } else if (event->type() == QEvent::Leave && m_own.isValid()) {
            // A caller that recoloured the caption meanwhile keeps its colour.
            if (button->textColor() == QColor(Qt::blue))
                button->setTextColor(m_own);
            // The saved colour is cleared, so the next Leave without a fresh Enter does nothing.
            m_own = QColor();
        }
        return false;
    }

private:
    // The text colour from before the hover. It is invalid while no hover is pending.
    QColor m_own;
};

// The filter is parented to its button, so it is deleted with the button. The caption also becomes
// the accessible name, and the width never drops below 100 pixels.
look::FlatButton* pageButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new look::FlatButton(caption, parent);
    button->setHighlightColor(Qt::blue);
    button->installEventFilter(new BlueWhileHovered(button));
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setFont(look::faceFont(look::Face::Verdana, 8, true));
    button->setMinimumWidth(100);
    return button;
}

// Creates a label with the given font. Word wrap is off unless asked for.
QLabel* textLabel(const QString& text, QWidget* parent, const QFont& font, bool wrap = false)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(wrap);
    return label;
}

// setAutoFillBackground is needed because a child widget does not paint its palette's Window
// colour without it. Without it, the cream would not show behind the pages.
void paintCream(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, look::toQColor(look::kCream));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Adds an action to the menu and gives it an object name, so the action can be found by name.
QAction* menuAction(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

}  // namespace

// All five timers are children of the window and are deleted with it.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      Timer1(new QTimer(this)),
      Timer2(new QTimer(this)),
      Timer3(new QTimer(this)),
      Timer4(new QTimer(this)),
      Timer8(new QTimer(this))
{
    // The status and version polls share one limit, and the account poll has its own balance
    // limit. All three tick at the common control-center interval.
    m_statusPoll = std::make_unique<PollTimer>(Timer1, kControlCenterPollInterval, kStatusPollLimit);
    m_versionPoll = std::make_unique<PollTimer>(Timer3, kControlCenterPollInterval, kStatusPollLimit);
    m_accountPoll = std::make_unique<PollTimer>(Timer8, kControlCenterPollInterval, kBalancePollLimit);
    // Timer2 and Timer4 get only their interval here, with no PollTimer of their own in this
    // window.
    Timer2->setInterval(kControlCenterPollInterval);
    Timer4->setInterval(kControlCenterPollInterval);
    // FormCreate comes after buildForm, so it can rely on every widget and model already existing.
    buildForm();
    FormCreate();
}

// The PollTimer objects are released by their unique_ptrs, and the widgets and timers by their Qt
// parents.
TForm1::~TForm1() = default;

void TForm1::buildForm()
{
    setObjectName(QStringLiteral("Form1"));
    resize(kClientWidth, kClientHeight);
    paintCream(this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildHeader creates HeaderPanel, so it must run before the panel is added to the column.
    // buildNavigation plays the same role for NavigationPane.
    buildHeader(central);
    column->addWidget(HeaderPanel);

    RzSplitter1 = new QSplitter(Qt::Horizontal, central);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    // Neither pane can be dragged down to zero width.
    RzSplitter1->setChildrenCollapsible(false);
    buildNavigation(RzSplitter1);
    RzSplitter1->addWidget(NavigationPane);

    RzPageControl1 = new QStackedWidget(RzSplitter1);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzSplitter1->addWidget(RzPageControl1);
    // When the window is resized, the extra width goes to the page stack, not to the navigation
    // column.
    RzSplitter1->setStretchFactor(1, 1);
    // Left pane 17 % of the width, at least 10 %.
    NavigationPane->setMinimumWidth(kClientWidth / 10);
    // With a width of 802, the left pane starts at 802 * 17 / 100 = 136 pixels and the pages get
    // 666. The minimum set above is 802 / 10 = 80 pixels.
    RzSplitter1->setSizes({kClientWidth * 17 / 100, kClientWidth - kClientWidth * 17 / 100});
    column->addWidget(RzSplitter1, 1);
    setCentralWidget(central);

    // These are added in the same order as the navigation entries, so stack index and entry tag
    // agree: events 0, groups 1, reminder 2, SMS 3, about 4.
    buildEventsPage();
    buildGroupsPage();
    buildReminderPage();
    buildSmsPage();
    buildAboutPage();
    buildMenu();
    buildTray();
    // Timers are connected last, after every page they update exists.
    connectTimers();

    // Centres the window on the available area of the primary screen. With no primary screen, the
    // window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::buildHeader(QWidget* parent)
{
    HeaderPanel = new look::Panel(parent);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setColor(look::toQColor(look::kWhite));
    HeaderPanel->setBorder(look::Panel::Border::Lowered);
    // The height is fixed at 52 pixels: the 32-pixel logo plus the 4-pixel top and bottom margins,
    // with room to spare for the title.
    HeaderPanel->setFixedHeight(52);
    auto* row = new QHBoxLayout(HeaderPanel);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(8);
    auto* logo = new QLabel(HeaderPanel);
    logo->setPixmap(look::smallLogo().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(logo);
    ProductLabel = textLabel(kTitle, HeaderPanel, look::fontPixels(look::Face::ComicSans, 22, true));
    ProductLabel->setObjectName(QStringLiteral("ProductLabel"));
    QPalette navy = ProductLabel->palette();
    navy.setColor(QPalette::WindowText, look::toQColor(look::kNavy));
    ProductLabel->setPalette(navy);
    row->addWidget(ProductLabel);
    row->addStretch(1);
    // Left empty here and filled in later.
    VersionLabel1 = textLabel(QString(), HeaderPanel, look::faceFont(look::Face::Verdana, 8, true));
    VersionLabel1->setObjectName(QStringLiteral("VersionLabel1"));
    row->addWidget(VersionLabel1, 0, Qt::AlignBottom);
}

void TForm1::buildNavigation(QWidget* parent)
{
    NavigationPane = new look::Panel(parent);
    NavigationPane->setObjectName(QStringLiteral("NavigationPane"));
    NavigationPane->setColor(look::toQColor(look::kCream));
    auto* column = new QVBoxLayout(NavigationPane);
    column->setContentsMargins(4, 8, 4, 8);
    column->setSpacing(4);
    // Each row names the member pointer to fill, the object name, the caption and the picture of
    // one entry.
    struct Entry {
        NavigationEntry** member;
        const char* name;
        QString caption;
        QPixmap picture;
    };
    const Entry entries[] = {
        {&NavigationEvents, "NavigationEvents", QStringLiteral("События"), look::groupIcon(0)},
        {&NavigationGroups, "NavigationGroups", QStringLiteral("Группы"), look::statusIcon(9)},
        {&NavigationReminder, "NavigationReminder", QStringLiteral("Окно напоминания"), look::groupIcon(3)},
        {&NavigationSms, "NavigationSms", QStringLiteral("СМС напоминание"), look::actionIcon(2)},
        {&NavigationAbout, "NavigationAbout", QStringLiteral("О программе"), look::messageIcon(0)},
    };
    // Tags count from 0 in table order. Each entry's click passes its own tag to NavigationClick.
    int tag = 0;
    for (const Entry& e : entries) {
        auto* entry = new NavigationEntry(e.caption, e.picture, tag++, NavigationPane);
        entry->setObjectName(QString::fromLatin1(e.name));
        // The connection has this window as its context, so it goes away together with the window.
        connect(entry, &QAbstractButton::clicked, this, [this, entry] { NavigationClick(entry->tag()); });
        column->addWidget(entry);
        *e.member = entry;
    }
    // The stretch pushes all entries to the top of the column.
    column->addStretch(1);
}

void TForm1::buildEventsPage()
{
    // Created without a parent. addWidget on RzPageControl1 at the end takes ownership, and the
    // same holds for every page.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    paintCream(TabSheet1);
    auto* column = new QVBoxLayout(TabSheet1);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);

    RzTabControl1 = new GroupTabBar(TabSheet1);
    RzTabControl1->setObjectName(QStringLiteral("RzTabControl1"));
    RzTabControl1->setAccessibleName(QStringLiteral("Группы событий"));
    // The tab bar accepts event rows dragged from RzListView1 and reports them through
    // eventRowsDropped.
    RzTabControl1->setAcceptsEventRows(true);
    connect(RzTabControl1, &QTabBar::currentChanged, this, &TForm1::RzTabControl1Change);
    // Queued: the question about the move is asked after the drag has ended.
    connect(RzTabControl1, &GroupTabBar::eventRowsDropped, this, &TForm1::RzTabControl1DragDrop, Qt::QueuedConnection);
    column->addWidget(RzTabControl1);

    // Three columns, with look::groupIcon passed as the source of the row pictures.
    m_eventsModel = new ReportListModel(
        {QStringLiteral("Дата"), QStringLiteral("Период оповещения (дн.)"), QStringLiteral("Событие")},
        &look::groupIcon, this);
    m_eventsModel->setDraggable(true);
    RzListView1 = new ReportView(TabSheet1);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setAccessibleName(QStringLiteral("События"));
    RzListView1->setModel(m_eventsModel);
    RzListView1->setDragEnabled(true);
    // The list only gives rows away: it accepts no drops of its own, and offers a drag as a copy.
    RzListView1->setDragDropMode(QAbstractItemView::DragOnly);
    RzListView1->setDefaultDropAction(Qt::CopyAction);
    RzListView1->header()->resizeSection(0, 70);
    RzListView1->header()->resizeSection(1, 170);
    column->addWidget(RzListView1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->addStretch(1);
    RzButton1 = pageButton(QStringLiteral("RzButton1"), QStringLiteral("Добавить"), TabSheet1);
    RzButton2 = pageButton(QStringLiteral("RzButton2"), QStringLiteral("Изменить"), TabSheet1);
    RzButton3 = pageButton(QStringLiteral("RzButton3"), QStringLiteral("Удалить"), TabSheet1);
    RzButton1->setIcon(look::statusIcon(5));
    RzButton2->setIcon(look::statusIcon(6));
    RzButton3->setIcon(look::statusIcon(7));
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton2);
    buttons->addWidget(RzButton3);
    column->addLayout(buttons);

    // The popup is a child of the list, so it is deleted with it.
    PopupMenu1 = new QMenu(RzListView1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupAddEvent = menuAction(PopupMenu1, QStringLiteral("PopupAddEvent"), QStringLiteral("Добавить"));
    PopupEditEvent = menuAction(PopupMenu1, QStringLiteral("PopupEditEvent"), QStringLiteral("Изменить"));
    PopupDeleteEvents = menuAction(PopupMenu1, QStringLiteral("PopupDeleteEvents"), QStringLiteral("Удалить"));
    PopupAddEvent->setIcon(look::statusIcon(5));
    PopupEditEvent->setIcon(look::statusIcon(6));
    PopupDeleteEvents->setIcon(look::statusIcon(7));
    PopupMenu1->addSeparator();
    // The move submenu is left empty here.
    PopupMoveEvents = PopupMenu1->addMenu(QStringLiteral("Переместить в группу"));
    PopupMoveEvents->setObjectName(QStringLiteral("PopupMoveEvents"));
    PopupSortEvents = PopupMenu1->addMenu(QStringLiteral("Сортировать"));
    PopupSortEvents->setObjectName(QStringLiteral("PopupSortEvents"));
    // One sort action per column. Each calls RzListView1ColumnClick with its column index, just as
    // a click on that header section does.
    for (int c = 0; c < m_eventsModel->columnCount(); ++c) {
        QAction* sort = PopupSortEvents->addAction(m_eventsModel->captions()[c]);
        connect(sort, &QAction::triggered, this, [this, c] { RzListView1ColumnClick(c); });
    }

    // Each command can be reached from a button, from the popup, from a key on the list, and, for
    // editing, by double-click. All routes go to the same slot.
    connect(RzButton1, &QPushButton::clicked, this, &TForm1::AddEventClick);
    connect(RzButton2, &QPushButton::clicked, this, &TForm1::EditEventClick);
    connect(RzButton3, &QPushButton::clicked, this, &TForm1::DeleteEventsClick);
    connect(PopupAddEvent, &QAction::triggered, this, &TForm1::AddEventClick);
    connect(PopupEditEvent, &QAction::triggered, this, &TForm1::EditEventClick);
    connect(PopupDeleteEvents, &QAction::triggered, this, &TForm1::DeleteEventsClick);
    connect(RzListView1, &ReportView::insertPressed, this, &TForm1::AddEventClick);
    connect(RzListView1, &ReportView::spacePressed, this, &TForm1::EditEventClick);
    connect(RzListView1, &ReportView::deletePressed, this, &TForm1::DeleteEventsClick);
    connect(RzListView1, &QAbstractItemView::doubleClicked, this, &TForm1::EditEventClick);
    connect(RzListView1, &ReportView::selectionChangedByUser, this, &TForm1::RzListView1Click);
    connect(RzListView1, &QWidget::customContextMenuRequested, this, &TForm1::PopupMenu1Popup);
    connect(RzListView1->header(), &QHeaderView::sectionClicked, this, &TForm1::RzListView1ColumnClick);

    RzPageControl1->addWidget(TabSheet1);
}

void TForm1::buildGroupsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    paintCream(TabSheet2);
    auto* column = new QVBoxLayout(TabSheet2);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);

    // Unlike the events model, the groups model is not made draggable.
    m_groupsModel = new ReportListModel(
        {QStringLiteral("Группа"), QStringLiteral("Период оповещения"), QStringLiteral("Количество событий")},
        &look::groupIcon, this);
    RzListView2 = new ReportView(TabSheet2);
    RzListView2->setObjectName(QStringLiteral("RzListView2"));
    RzListView2->setAccessibleName(QStringLiteral("Группы"));
    RzListView2->setModel(m_groupsModel);
    RzListView2->header()->resizeSection(0, 250);
    RzListView2->header()->resizeSection(1, 150);
    column->addWidget(RzListView2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->addStretch(1);
    RzButton4 = pageButton(QStringLiteral("RzButton4"), QStringLiteral("Добавить"), TabSheet2);
    RzButton5 = pageButton(QStringLiteral("RzButton5"), QStringLiteral("Изменить"), TabSheet2);
    RzButton6 = pageButton(QStringLiteral("RzButton6"), QStringLiteral("Удалить"), TabSheet2);
    RzButton4->setIcon(look::statusIcon(5));
    RzButton5->setIcon(look::statusIcon(6));
    RzButton6->setIcon(look::statusIcon(7));
    buttons->addWidget(RzButton4);
    buttons->addWidget(RzButton5);
    buttons->addWidget(RzButton6);
    column->addLayout(buttons);

    PopupMenu2 = new QMenu(RzListView2);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupAddGroup = menuAction(PopupMenu2, QStringLiteral("PopupAddGroup"), QStringLiteral("Добавить"));
    PopupEditGroup = menuAction(PopupMenu2, QStringLiteral("PopupEditGroup"), QStringLiteral("Изменить"));
    PopupDeleteGroups = menuAction(PopupMenu2, QStringLiteral("PopupDeleteGroups"), QStringLiteral("Удалить"));
    PopupAddGroup->setIcon(look::statusIcon(5));
    PopupEditGroup->setIcon(look::statusIcon(6));
    PopupDeleteGroups->setIcon(look::statusIcon(7));
    PopupMenu2->addSeparator();
    PopupSortGroups = PopupMenu2->addMenu(QStringLiteral("Сортировать"));
    PopupSortGroups->setObjectName(QStringLiteral("PopupSortGroups"));
    // The sort actions here call RzListView2ColumnClick with the column index.
    for (int c = 0; c < m_groupsModel->columnCount(); ++c) {
        QAction* sort = PopupSortGroups->addAction(m_groupsModel->captions()[c]);
        connect(sort, &QAction::triggered, this, [this, c] { RzListView2ColumnClick(c); });
    }

    connect(RzButton4, &QPushButton::clicked, this, &TForm1::AddGroupClick);
    connect(RzButton5, &QPushButton::clicked, this, &TForm1::EditGroupClick);
    connect(RzButton6, &QPushButton::clicked, this, &TForm1::DeleteGroupsClick);
    connect(PopupAddGroup, &QAction::triggered, this, &TForm1::AddGroupClick);
    connect(PopupEditGroup, &QAction::triggered, this, &TForm1::EditGroupClick);
    connect(PopupDeleteGroups, &QAction::triggered, this, &TForm1::DeleteGroupsClick);
    connect(RzListView2, &ReportView::insertPressed, this, &TForm1::AddGroupClick);
    connect(RzListView2, &ReportView::spacePressed, this, &TForm1::EditGroupClick);
    connect(RzListView2, &ReportView::deletePressed, this, &TForm1::DeleteGroupsClick);
    connect(RzListView2, &QAbstractItemView::doubleClicked, this, &TForm1::EditGroupClick);
    connect(RzListView2, &ReportView::selectionChangedByUser, this, &TForm1::RzListView2Click);
    connect(RzListView2, &QWidget::customContextMenuRequested, this, &TForm1::PopupMenu2Popup);
    connect(RzListView2->header(), &QHeaderView::sectionClicked, this, &TForm1::RzListView2ColumnClick);

    RzPageControl1->addWidget(TabSheet2);
}

void TForm1::buildReminderPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    paintCream(TabSheet3);
    // The layout is kept as a member rather than a local.
    m_reminderPageLayout = new QVBoxLayout(TabSheet3);
    m_reminderPageLayout->setContentsMargins(6, 6, 6, 6);
    m_reminderPageLayout->setSpacing(6);
    IntegrationPage = new TReminderPage(*this, TabSheet3);
    // RzComboBox1 is a second pointer to the reminder page's own combo box, not a new widget.
    RzComboBox1 = IntegrationPage->RzComboBox1;
    m_reminderPageLayout->addWidget(IntegrationPage, 1);

    RzPageControl1->addWidget(TabSheet3);
}

void TForm1::buildSmsPage()
{
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    paintCream(TabSheet4);
    m_smsPageLayout = new QVBoxLayout(TabSheet4);
    m_smsPageLayout->setContentsMargins(6, 6, 6, 6);
    m_smsPageLayout->setSpacing(6);
    // The SMS page gets this window as its host, plus Timer2 and Timer4.
    SmsTab = new TSmsPage(*this, Timer2, Timer4, TabSheet4);
    m_smsPageLayout->addWidget(SmsTab, 1);
    // The account answer is forwarded to the SMS page. Applied statuses and a sorted SMS list both
    // make it rebuild its list.
    connect(this, &TForm1::accountAnswered, SmsTab, &TSmsPage::AccountAnswered);
    connect(this, &TForm1::statusesApplied, SmsTab, &TSmsPage::RefreshSmsList);
    connect(this, &TForm1::smsListSorted, SmsTab, &TSmsPage::RefreshSmsList);
    // Sorting the SMS list by its header is handled by this window, which then emits smsListSorted
    // back to the page.
    connect(SmsTab->RzListView3->header(), &QHeaderView::sectionClicked, this, &TForm1::RzListView3ColumnClick);
    RzPageControl1->addWidget(TabSheet4);
}

void TForm1::buildAboutPage()
{
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    paintCream(TabSheet5);
    auto* column = new QVBoxLayout(TabSheet5);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* logo = new QLabel(TabSheet5);
    logo->setObjectName(QStringLiteral("AboutLogo"));
    logo->setPixmap(look::smallLogo().scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The logo keeps a fixed 64 × 64 size, so the text column takes all the remaining width.
    logo->setFixedSize(64, 64);
    top->addWidget(logo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* product = textLabel(kTitle, TabSheet5, look::fontPixels(look::Face::ComicSans, 20, true));
    QPalette navy = product->palette();
    navy.setColor(QPalette::WindowText, look::toQColor(look::kNavy));
    product->setPalette(navy);
    texts->addWidget(product);
    texts->addWidget(textLabel(QStringLiteral("Центр Управления\nВашей Системы Оповещения"), TabSheet5,
                               look::faceFont(look::Face::Verdana, 9, true)));
    texts->addWidget(textLabel(QStringLiteral("Программа для настройки оповещений о событиях"), TabSheet5,
                               look::faceFont(look::Face::Verdana, 8)));
    VersionLabel2 = textLabel(QString(), TabSheet5, look::faceFont(look::Face::Verdana, 8, true));
    VersionLabel2->setObjectName(QStringLiteral("VersionLabel2"));
    texts->addWidget(VersionLabel2);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 8);
    // Starts disabled with a red caption. Because BlueWhileHovered reacts only to an Enter on an
    // enabled button, the caption does not turn blue while the button is disabled.
    UpdateButton = pageButton(QStringLiteral("UpdateButton"), QStringLiteral("Обновление программы не требуется"), TabSheet5);
    UpdateButton->setEnabled(false);
    UpdateButton->setTextColor(look::toQColor(look::kRed));
    SupportButton = pageButton(QStringLiteral("SupportButton"), QStringLiteral("Служба технической поддержки"), TabSheet5);
    SupportButton->setIcon(look::statusIcon(8));
    buttons->addWidget(UpdateButton);
    buttons->addWidget(SupportButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(UpdateButton, &QPushButton::clicked, this, &TForm1::UpdateButtonClick);
    connect(SupportButton, &QPushButton::clicked, this, &TForm1::SupportButtonClick);

    LicenceText = new QPlainTextEdit(TabSheet5);
    LicenceText->setObjectName(QStringLiteral("LicenceText"));
    LicenceText->setAccessibleName(QStringLiteral("Лицензионное соглашение"));
    LicenceText->setReadOnly(true);
    // Read-only, yet its text can still be selected and copied with the mouse or keyboard.
    LicenceText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    LicenceText->setFont(look::faceFont(look::Face::Tahoma, 8));
    column->addWidget(LicenceText, 1);

    RzPageControl1->addWidget(TabSheet5);
}

void TForm1::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    EventsMenu = bar->addMenu(QStringLiteral("События"));
    EventsMenu->setObjectName(QStringLiteral("EventsMenu"));
    AddEventMenuItem = menuAction(EventsMenu, QStringLiteral("AddEventMenuItem"), QStringLiteral("Добавить"));
    AddEventMenuItem->setIcon(look::statusIcon(5));
    // Import offers four formats and export three. Mindlet exists only as an import.
    ImportMenu = EventsMenu->addMenu(QStringLiteral("Импортировать"));
    ImportMenu->setObjectName(QStringLiteral("ImportMenu"));
    MSExcelxls1 = menuAction(ImportMenu, QStringLiteral("MSExcelxls1"), QStringLiteral("MS Excel (.xls)"));
    heBatvCard211 = menuAction(ImportMenu, QStringLiteral("heBatvCard211"), QStringLiteral("The Bat (vCard 2.1)"));
    Mindlet1 = menuAction(ImportMenu, QStringLiteral("Mindlet1"), QStringLiteral("Mindlet"));
    Calendar1 = menuAction(ImportMenu, QStringLiteral("Calendar1"), QStringLiteral("Календарь (iCalendar .ics)"));
    ExportMenu = EventsMenu->addMenu(QStringLiteral("Экспортировать"));
    ExportMenu->setObjectName(QStringLiteral("ExportMenu"));
    MSExcelxls2 = menuAction(ExportMenu, QStringLiteral("MSExcelxls2"), QStringLiteral("MS Excel (.xls)"));
    heBatvCard212 = menuAction(ExportMenu, QStringLiteral("heBatvCard212"), QStringLiteral("The Bat (vCard 2.1)"));
    Calendar2 = menuAction(ExportMenu, QStringLiteral("Calendar2"), QStringLiteral("Календарь (iCalendar .ics)"));
    GroupsMenu = bar->addMenu(QStringLiteral("Группы событий"));
    GroupsMenu->setObjectName(QStringLiteral("GroupsMenu"));
    AddGroupMenuItem = menuAction(GroupsMenu, QStringLiteral("AddGroupMenuItem"), QStringLiteral("Добавить"));
    AddGroupMenuItem->setIcon(look::statusIcon(5));

    // Each menu item is connected to the same slot as its button or toolbar counterpart.
    connect(AddEventMenuItem, &QAction::triggered, this, &TForm1::AddEventClick);
    connect(AddGroupMenuItem, &QAction::triggered, this, &TForm1::AddGroupClick);
    connect(MSExcelxls1, &QAction::triggered, this, &TForm1::ExcelImport);
    connect(heBatvCard211, &QAction::triggered, this, &TForm1::vCardImport);
    connect(Mindlet1, &QAction::triggered, this, &TForm1::MNLImport);
    connect(MSExcelxls2, &QAction::triggered, this, &TForm1::ExcelExport);
    connect(heBatvCard212, &QAction::triggered, this, &TForm1::vCardExport);
    connect(Calendar1, &QAction::triggered, this, &TForm1::IcsImport);
    connect(Calendar2, &QAction::triggered, this, &TForm1::IcsExport);
}

void TForm1::buildTray()
{
    // The icon is always created but shown only when a system tray exists.
    RzTrayIcon1 = new QSystemTrayIcon(QIcon(look::smallLogo()), this);
    RzTrayIcon1->setObjectName(QStringLiteral("RzTrayIcon1"));
    RzTrayIcon1->setToolTip(kTitle);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        RzTrayIcon1->show();
    // A single click or a double-click restores the window. Other activation reasons, such as the
    // context menu, are ignored.
    connect(RzTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
}

// A minimised window is brought back to its normal size, and any other window is just shown. raise
// and activateWindow then bring it to the front with focus.
void TForm1::restoreFromTray()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TForm1::connectTimers()
{
    // Each timer gets an object name matching its member, so it can be found by name.
    const std::pair<QTimer*, const char*> names[] = {
        {Timer1, "Timer1"}, {Timer2, "Timer2"}, {Timer3, "Timer3"}, {Timer4, "Timer4"}, {Timer8, "Timer8"}};
    for (const auto& [timer, name] : names)
        timer->setObjectName(QString::fromLatin1(name));
    // Each timeout is handled by this window, including those of Timer2 and Timer4, which the SMS
    // page also holds.
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
    connect(Timer8, &QTimer::timeout, this, &TForm1::Timer8Timer);
}
