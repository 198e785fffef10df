// The SMS page's form: its controls, the page show, the group tabs and the phone number.

#include "sms/sms_page.h"

#include "control_center/event_rows.h"
#include "control_center/group_tab_bar.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "dialogs/balance_display.h"
#include "dialogs/typed_fields.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "model/events.h"
#include "service/account_state.h"
#include "settings/settings_list.h"
#include "sms/phone_input.h"
#include "sms/sms_page_host.h"

#include <QHBoxLayout>
#include <QModelIndex>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

using namespace datelark;
using namespace datelark::look;

namespace {

QLabel* makeLabel(const QString& text, QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

// Both WindowText and Text are set, so the same call colors labels and the text typed into line
// edits.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

FlatButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new FlatButton(caption, parent);
    button->setObjectName(objectName);
    button->setFont(faceFont(Face::Verdana, 8));
    return button;
}

// Wraps a frameless edit in a white, rounded Panel and returns the edit; the frame comes back
// through the reference so the caller can size it, and for the phone edit color its border. Both
// edits made here share kPhoneEditMaxLength and bold Verdana 9.
QLineEdit* makeEdit(const QString& objectName, const QString& name, Panel*& frame, QWidget* parent)
{
    frame = new Panel(parent);
    frame->setColor(toQColor(kWhite));
    frame->setBorder(Panel::Border::FlatRounded);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(2, 1, 2, 1);
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(objectName);
    edit->setFrame(false);
    edit->setMaxLength(kPhoneEditMaxLength);
    edit->setFont(faceFont(Face::Verdana, 9, true));
    edit->setAccessibleName(name);
    layout->addWidget(edit);
    return edit;
}

}  // namespace

// Builds the information panel, the account panel, the group tabs over the SMS list and the two
// action buttons, then connects the handlers. buildAccountPanel has to run before the connects,
// since PhoneEdit, the code buttons and both pictures are created there.
TSmsPage::TSmsPage(SmsPageHost& host, QTimer* timer2, QTimer* timer4, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    // The timers belong to the main window; the page keeps only the pointers and drives its polls
    // through them.
    Timer2 = timer2;
    Timer4 = timer4;
    setObjectName(QStringLiteral("SmsPage"));
    setFont(faceFont(Face::Tahoma, 8));
    // The code-SMS poll runs on Timer4 with the status limit. Two polls share Timer2: a limited
    // one for bulk scheduling and one without a limit that waits on for a late answer.
    m_codePoll = std::make_unique<PollTimer>(Timer4, kControlCenterPollInterval, kStatusPollLimit);
    m_bulkPoll = std::make_unique<PollTimer>(Timer2, kControlCenterPollInterval, kBalancePollLimit);
    m_latePoll = std::make_unique<PollTimer>(Timer2, kControlCenterPollInterval, kNoTickLimit);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    RzGroupBox4 = new GroupBox(QStringLiteral(" СМС напоминание: "), this);
    RzGroupBox4->setObjectName(QStringLiteral("RzGroupBox4"));
    page->addWidget(RzGroupBox4);
    auto* column = new QVBoxLayout(RzGroupBox4);
    column->setSpacing(6);

    // The information panel.
    auto* info = new Panel(RzGroupBox4);
    info->setObjectName(QStringLiteral("InfoPanel"));
    info->setColor(toQColor(kWhite));
    info->setBorder(Panel::Border::FlatRounded);
    auto* infoRow = new QHBoxLayout(info);
    auto* infoPicture = new QLabel(info);
    infoPicture->setPixmap(messageIcon(0));
    infoRow->addWidget(infoPicture, 0, Qt::AlignTop);
    InfoText = makeLabel(QStringLiteral("Вы можете включить СМС напоминание, при этом СМС сообщения будут содержать "
                                        "информацию о событиях и доставляться даже при выключенном компьютере.\n"
                                        "Для подключения напоминания необходим доступ к Интернет, также необходимо "
                                        "подтвердить Ваш номер телефона и пополнить баланс"),
                         info, faceFont(Face::Verdana, 8));
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setWordWrap(true);
    infoRow->addWidget(InfoText, 1);
    column->addWidget(info);

    buildAccountPanel(RzGroupBox4);
    column->addWidget(AccountPanel);

    // The group tabs over the SMS list.
    RzTabControl2 = new GroupTabBar(RzGroupBox4);
    RzTabControl2->setObjectName(QStringLiteral("RzTabControl2"));
    RzTabControl2->setAccessibleName(QStringLiteral("Группы"));
    column->addWidget(RzTabControl2);
    // Three columns with icons from statusIcon; check boxes let rows be marked for scheduling or
    // cancelling together.
    m_model = new ReportListModel({QStringLiteral("Статус"), QStringLiteral("Дата"), QStringLiteral("Событие")},
                                  &look::statusIcon, this);
    m_model->setCheckable(true);
    RzListView3 = new ReportView(RzGroupBox4);
    RzListView3->setObjectName(QStringLiteral("RzListView3"));
    RzListView3->setAccessibleName(QStringLiteral("СМС напоминания"));
    RzListView3->setEditingKeys(false);
    RzListView3->setModel(m_model);
    RzListView3->header()->resizeSection(0, 135);
    RzListView3->header()->resizeSection(1, 60);
    // The list stays hidden until TabSheet4Show shows it.
    RzListView3->hide();
    column->addWidget(RzListView3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ScheduleButton = makeButton(QStringLiteral("ScheduleButton"), QStringLiteral("Запланировать СМС напоминание"), RzGroupBox4);
    CancelButton = makeButton(QStringLiteral("CancelButton"), QStringLiteral("Отменить СМС напоминание"), RzGroupBox4);
    buttons->addWidget(ScheduleButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);

    connect(RzTabControl2, &QTabBar::currentChanged, this, &TSmsPage::RzTabControl2Change);
    connect(PhoneEdit, &QLineEdit::textChanged, this, &TSmsPage::PhoneEditChange);
    connect(GetCodeButton, &QPushButton::clicked, this, &TSmsPage::GetCodeButtonClick);
    connect(CheckCodeButton, &QPushButton::clicked, this, &TSmsPage::CheckCodeButtonClick);
    connect(RefreshBalanceImage, &PictureLabel::clicked, this, &TSmsPage::RefreshBalanceImageClick);
    connect(TopUpImage, &PictureLabel::clicked, this, &TSmsPage::TopUpImageClick);
    connect(TopUpImage, &PictureLabel::entered, this, &TSmsPage::TopUpImageMouseMove);
    connect(TopUpImage, &PictureLabel::left, this, &TSmsPage::TopUpImageMouseLeave);
    // Marks are counted from the model's own signals, so any change of a mark, by click or by
    // code, keeps m_checkedCount in step; a reset sets it back to 0.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TSmsPage::checkMarksChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_checkedCount = 0; });
    connect(ScheduleButton, &QPushButton::clicked, this, &TSmsPage::ScheduleButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSmsPage::CancelButtonClick);
}

TSmsPage::~TSmsPage() = default;

// Two rows in a panel of fixed height: the phone and balance boxes, then the code row, which is
// visible only at the taller height. The panel starts hidden and one row high.
void TSmsPage::buildAccountPanel(QWidget* parent)
{
    AccountPanel = new Panel(parent);
    AccountPanel->setObjectName(QStringLiteral("AccountPanel"));
    AccountPanel->setFixedHeight(kOneRowHeight);
    AccountPanel->hide();
    auto* rows = new QVBoxLayout(AccountPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);

    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    PhoneBox = new GroupBox(QStringLiteral(" Ваш номер телефона: "), AccountPanel);
    PhoneBox->setObjectName(QStringLiteral("PhoneBox"));
    auto* phoneRow = new QHBoxLayout(PhoneBox);
    phoneRow->setSpacing(4);
    // "9" is only the starting text; PhoneEditChange writes the real count of digits left.
    DigitsLeft = makeLabel(QStringLiteral("9"), PhoneBox, faceFont(Face::Verdana, 8, true));
    DigitsLeft->setObjectName(QStringLiteral("DigitsLeft"));
    DigitsLeft->setToolTip(QStringLiteral("Осталось ввести цифр"));
    DigitsLeft->setFixedWidth(16);
    phoneRow->addWidget(DigitsLeft);
    PhonePicture = new QLabel(PhoneBox);
    PhonePicture->setPixmap(actionIcon(2));
    phoneRow->addWidget(PhonePicture);
    ConfirmedMark = makeLabel(QStringLiteral("Номер подтвержден"), PhoneBox, faceFont(Face::Verdana, 7));
    ConfirmedMark->setObjectName(QStringLiteral("ConfirmedMark"));
    setTextColor(ConfirmedMark, toQColor(kGreen));
    ConfirmedMark->hide();
    phoneRow->addWidget(ConfirmedMark);
    UnconfirmedMark = makeLabel(QStringLiteral("Номер не подтвержден"), PhoneBox, faceFont(Face::Verdana, 7));
    UnconfirmedMark->setObjectName(QStringLiteral("UnconfirmedMark"));
    setTextColor(UnconfirmedMark, toQColor(kRed));
    UnconfirmedMark->hide();
    phoneRow->addWidget(UnconfirmedMark);
    phoneRow->addStretch(1);
    PhonePrefix = makeLabel(QStringLiteral("+7"), PhoneBox, faceFont(Face::Verdana, 9, true));
    PhonePrefix->setObjectName(QStringLiteral("PhonePrefix"));
    phoneRow->addWidget(PhonePrefix);
    // PhoneEditFrame is filled in through makeEdit's reference parameter; setPhoneColor later
    // colors its border.
    PhoneEdit = makeEdit(QStringLiteral("PhoneEdit"), QStringLiteral("Ваш номер телефона"), PhoneEditFrame, PhoneBox);
    PhoneEditFrame->setFixedWidth(110);
    phoneRow->addWidget(PhoneEditFrame);
    GetCodeButton = makeButton(QStringLiteral("GetCodeButton"), QStringLiteral("Получить код"), PhoneBox);
    GetCodeButton->setToolTip(QStringLiteral("Получить новый код подтверждения номера телефона"));
    GetCodeButton->hide();
    phoneRow->addWidget(GetCodeButton);
    first->addWidget(PhoneBox, 1);

    BalanceBox = new GroupBox(QStringLiteral(" Ваш баланс: "), AccountPanel);
    BalanceBox->setObjectName(QStringLiteral("BalanceBox"));
    auto* balanceRow = new QHBoxLayout(BalanceBox);
    balanceRow->setSpacing(4);
    BalancePanel = new TextPanel(BalanceBox);
    BalancePanel->setObjectName(QStringLiteral("BalancePanel"));
    BalancePanel->setColor(toQColor(kWhite));
    BalancePanel->setBorder(Panel::Border::FlatRounded);
    BalancePanel->setFont(faceFont(Face::Verdana, 8, true));
    BalancePanel->setText(kNoBalanceText);
    BalancePanel->setTextColor(toQColor(kNavy));
    // The balance reads kNoBalanceText at first, and its accessible name carries the same text
    // after the box caption.
    BalancePanel->setFixedSize(80, 22);
    BalancePanel->setAccessibleName(QStringLiteral("Ваш баланс: ") + kNoBalanceText);
    balanceRow->addWidget(BalancePanel);
    RefreshBalanceImage = new PictureLabel(refreshFrame(0), BalanceBox);
    RefreshBalanceImage->setObjectName(QStringLiteral("RefreshBalanceImage"));
    RefreshBalanceImage->setToolTip(QStringLiteral("Обновить баланс"));
    RefreshBalanceImage->setAccessibleName(RefreshBalanceImage->toolTip());
    balanceRow->addWidget(RefreshBalanceImage);
    TopUpImage = new PictureLabel(topUpPicture(false), BalanceBox);
    TopUpImage->setObjectName(QStringLiteral("TopUpImage"));
    TopUpImage->setToolTip(QStringLiteral("Пополнить баланс"));
    TopUpImage->setAccessibleName(TopUpImage->toolTip());
    balanceRow->addWidget(TopUpImage);
    first->addWidget(BalanceBox);
    rows->addLayout(first);

    CodeRow = new QWidget(AccountPanel);
    CodeRow->setObjectName(QStringLiteral("CodeRow"));
    auto* codeRow = new QHBoxLayout(CodeRow);
    codeRow->setContentsMargins(8, 0, 8, 0);
    codeRow->setSpacing(6);
    CodeLabel = makeLabel(QStringLiteral("Код подтверждения:"), CodeRow, faceFont(Face::Verdana, 8));
    CodeLabel->setObjectName(QStringLiteral("CodeLabel"));
    codeRow->addWidget(CodeLabel);
    // The code edit's frame is used only for sizing here and is not kept as a member.
    Panel* codeFrame = nullptr;
    CodeEdit = makeEdit(QStringLiteral("CodeEdit"), QStringLiteral("Код подтверждения"), codeFrame, CodeRow);
    codeFrame->setFixedWidth(90);
    CodeLabel->setBuddy(CodeEdit);
    codeRow->addWidget(codeFrame);
    CheckCodeButton = makeButton(QStringLiteral("CheckCodeButton"), QStringLiteral("Проверить"), CodeRow);
    CheckCodeButton->setToolTip(QStringLiteral("Ввести и проверить код подтверждения номера телефона"));
    codeRow->addWidget(CheckCodeButton);
    codeRow->addStretch(1);
    rows->addWidget(CodeRow);
    rows->addStretch(1);
    // Ends in the one-row state, which hides the code row.
    setAccountHeight(kOneRowHeight);
}

void TSmsPage::checkMarksChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles)
{
    // Changes to other roles, such as text or icons, leave the count alone.
    if (!roles.contains(Qt::CheckStateRole))
        return;
    if (first.row() != last.row()) {
        // All marks at once: counted once, no row to judge the buttons by.
        m_checkedCount = m_model->checkedCount();
        return;
    }
    // One mark changed (the model reports real changes only): the count follows it, so that a
    // click costs the same on a list of any length.
    m_checkedCount = std::max(0, m_checkedCount + (m_model->isChecked(first.row()) ? 1 : -1));
    // Only a single-row change reaches RzListView3Change, with the row whose mark changed.
    RzListView3Change(first.row());
}

void TSmsPage::setAccountHeight(int height)
{
    AccountPanel->setFixedHeight(height);
    // The code row lies below the first row's 56 pixels: only the taller panel shows it.
    CodeRow->setVisible(height > kOneRowHeight);
}

void TSmsPage::showConfirmed(bool confirmed)
{
    ConfirmedMark->setVisible(confirmed);
    // Exactly one of the two marks is visible after this call.
    UnconfirmedMark->setVisible(!confirmed);
}

void TSmsPage::setPhoneColor(const QColor& color)
{
    // Kept for phoneColor(); the same color goes to the counter, the edit's text and the frame's
    // border.
    m_phoneColor = color;
    setTextColor(DigitsLeft, color);
    setTextColor(PhoneEdit, color);
    PhoneEditFrame->setBorderColor(color);
}

void TSmsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // As on the reminder page, only shows caused by the program rebuild the page.
    if (!event->spontaneous())
        TabSheet4Show();
}

// On each show this marks "SMS" as "1" in the settings list (not saved here), sets the account
// panel from the account state, rebuilds the tabs from the group list and refills the list with
// its marks cleared.
void TSmsPage::TabSheet4Show()
{
    RzListView3->show();
    m_host.settings().setValue(QStringLiteral("SMS"), QStringLiteral("1"));
    setAccountHeight(kOneRowHeight);
    AccountPanel->show();
    const QString confirmed = accountState().confirmedPhone;
    // A number accepted by isPhoneSetUp shows green and confirmed at one row with the list
    // enabled. An empty value stays at one row, and any other value opens the code row; both of
    // these disable the list.
    if (isPhoneSetUp(confirmed)) {
        // The edit's change handler runs as for any change of its text.
        PhoneEdit->setText(confirmed);
        setPhoneColor(toQColor(kGreen));
        showConfirmed(true);
        // Color and height are set again after setText, so they hold whatever the change handler
        // chose.
        setAccountHeight(kOneRowHeight);
        RzListView3->setEnabled(true);
    } else {
        setAccountHeight(confirmed.isEmpty() ? kOneRowHeight : kTwoRowHeight);
        showConfirmed(false);
        RzListView3->setEnabled(false);
    }

    // The group tabs anew from the group list.
    const QSignalBlocker blocker(RzTabControl2);
    while (RzTabControl2->count() > 0)
        RzTabControl2->removeTab(0);
    for (std::size_t i = 0; i < Groups.GroupsList.size(); ++i) {
        const TReminderGroup& group = *Groups.GroupsList[i];
        const int tab = RzTabControl2->addTab(QIcon(groupIcon(group.ImageIndex)), group.GroupName);
        // The tag is the index into Groups.GroupsList, which ShowSmsList uses to find the group
        // id.
        RzTabControl2->setTag(tab, int(i));
    }
    // Events of deleted groups can have reminders too; they are reached under their own tab.
    if (countEventsOfDeletedGroups() > 0) {
        const int tab = RzTabControl2->addTab(kNoGroupCaption);
        RzTabControl2->setTag(tab, GroupTabBar::kNoGroupTag);
    }
    if (RzTabControl2->count() > 0)
        RzTabControl2->setCurrentIndex(0);
    ShowSmsList();
}

void TSmsPage::RzTabControl2Change(int index)
{
    // A tab bar left without tabs reports -1; the list is then left as it is.
    if (index < 0)
        return;
    ShowSmsList();
}

void TSmsPage::ShowSmsList()
{
    // The tag, not the tab position, decides: kNoGroupTag lists the events of deleted groups, a
    // tag outside Groups.GroupsList clears the list, and any other tag lists that group's events
    // with their statuses.
    const int tag = RzTabControl2->tag(RzTabControl2->currentIndex());
    if (tag == GroupTabBar::kNoGroupTag) {
        m_model->rebuild(&showSmsRowsOfDeletedGroups);
        return;
    }
    if (tag < 0 || tag >= int(Groups.GroupsList.size())) {
        m_model->Clear();
        return;
    }
    const QString id = Groups.GroupsList[std::size_t(tag)]->GroupId;
    m_model->rebuild([&id](TReportList& list) { return Events.ShowEventsWithStatuses2(list, id); });
}

void TSmsPage::RefreshSmsList()
{
    // Marked rows are remembered by their events (those still in the list), not by position.
    std::unordered_set<const TReminderEvent*> marked;
    for (const TReminderEventPtr& event : checkedEvents())
        marked.insert(event.get());
    ShowSmsList();
    if (marked.empty())
        return;
    // Rows are marked again by event identity, so an event that moved in the new order keeps its
    // mark, and one no longer listed drops out.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (marked.count(m_model->row(i).Event) > 0)
            m_model->setChecked(i, true);
    }
    // With nothing marked the early return skips this, leaving the buttons untouched.
    refreshButtons();
}

// Every edit first hides the confirmed mark and drops to one row. Fewer than 10 digits show the
// counter and hide the code button. A mobile number other than the confirmed one opens the code
// row with the code button. The confirmed number itself shows as confirmed and asks for an account
// query.
void TSmsPage::PhoneEditChange()
{
    // Writing the digits back changes the text once more; that change finds nothing left to do.
    if (m_inPhoneChange)
        return;
    m_inPhoneChange = true;
    showConfirmed(false);
    setAccountHeight(kOneRowHeight);
    const PhoneInput input = readPhoneInput(PhoneEdit->text());
    // Writing the digits back strips everything else: "912-345" becomes "912345", and text longer
    // than 10 characters keeps only the digits among its first 10.
    if (PhoneEdit->text() != input.digits)
        PhoneEdit->setText(input.digits);
    switch (input.kind) {
    case PhoneInput::Kind::Incomplete:
        DigitsLeft->show();
        GetCodeButton->hide();
        break;
    case PhoneInput::Kind::Mobile:
        DigitsLeft->hide();
        if (input.digits != accountState().confirmedPhone) {
            setAccountHeight(kTwoRowHeight);
            GetCodeButton->show();
        } else {
            // One account query at a time: while one runs, it is left to finish and none is
            // started.
            if (!m_host.accountQueryRunning())
                m_host.startAccountQuery(true);
            showConfirmed(true);
            GetCodeButton->hide();
        }
        break;
    // A 10-digit number not starting with 9 changes only the counter text and the color, which is
    // orange.
    case PhoneInput::Kind::Other:
        break;
    }
    // The count is written in every case, also while the counter is hidden.
    DigitsLeft->setText(QString::number(input.digitsLeft));
    setPhoneColor(input.color);
    m_inPhoneChange = false;
}
