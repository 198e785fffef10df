/*
 * Builds and runs the dialog that adds or edits a reminder group: its name, colour, icon, warning
 * period and an optional SMS schedule for the group's events. The constructor builds and wires the
 * widgets, FormCreate fills the icon list and the defaults, and the first programmatic show loads
 * G1 through FormActivate. RzButton1Click writes the group into Groups.GroupsList, creating it
 * with an unused id when adding, and updates the host's group tab. If scheduling was chosen, it
 * starts an SMS request whose answer closes the dialog; reject refuses to close while that request
 * is out.
 */
#include "cc_editing/group_form.h"

#include "cc_editing/color_edit.h"
#include "cc_editing/editing_host.h"
#include "cc_editing/editing_widgets.h"
#include "cc_editing/icon_choice.h"
#include "dialogs/dialog_text.h"
#include "dialogs/message_box.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/panel.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "service/account_state.h"
#include "service/sms_scheduling.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace datelark;
using namespace datelark::cc;
using namespace datelark::look;

namespace {

const QString kBalanceShort = QStringLiteral(
    "0=Ваш баланс недостаточен для отправки СМС напоминаний в полном объеме (для всех событий группы), либо "
    "отсутствует соединение с Интернет");
const QString kPartialQuestion =
    QStringLiteral("0=Запланировать частичную отправку СМС с напоминанием о событиях в день их наступления (в 10:00)?");
const QString kFullQuestion =
    QStringLiteral("0=Запланировать отправку СМС с напоминанием о событиях в день их наступления (в 10:00)?");

constexpr int kYes = 0;

// Linear scan over every group's id.
bool groupIdTaken(const QString& id)
{
    return std::any_of(Groups.GroupsList.begin(), Groups.GroupsList.end(),
                       [&](const TReminderGroupPtr& group) { return group->GroupId == id; });
}

// GetNewId counts milliseconds of the year: two groups made within one millisecond (or under a
// fixed clock) would share it and merge their events. The next free number keeps them apart.
QString newGroupId()
{
    // Steps the number up until it is free; for example, if GetNewId returns "1234" and that is
    // taken, "1235" is tried next.
    QString id = TGroups::GetNewId();
    while (groupIdTaken(id))
        id = QString::number(id.toLongLong() + 1);
    return id;
}

std::vector<TReminderEventPtr> candidatesOf(const TReminderGroupPtr& group)
{
    // A null group, such as a group still being added, has no candidates, so the SMS total for it
    // is 0.
    return group ? groupCandidates(Events, group->GroupId) : std::vector<TReminderEventPtr>{};
}

}  // namespace

TGroupAForm::~TGroupAForm() = default;

// Falls back to the host's dialog parent. The edit mode is copied once; when opened from the event
// dialog's add-group picture it is "a".
TGroupAForm::TGroupAForm(EditingHost& host, TReminderGroupPtr group, QWidget* parent)
    : QDialog(parent ? parent : host.dialogParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , G1(std::move(group))
    , m_host(host)
    , m_editMode(host.editMode())
{
    const DialogBody frame = makeDialogBody(this, "GroupAForm", 412, 308);
    LeftStrip = frame.strip;
    Panel* body = frame.panel;
    QVBoxLayout* column = frame.column;
    column->setContentsMargins(10, 18, 10, 0);
    column->setSpacing(8);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(18);
    column->addLayout(fields);

    RzEdit1Frame = new Panel(body);
    RzEdit1Frame->setObjectName(QStringLiteral("RzEdit1Frame"));
    RzEdit1Frame->setColor(toQColor(kWhite));
    RzEdit1Frame->setBorder(Panel::Border::FlatRounded);
    auto* nameLayout = new QHBoxLayout(RzEdit1Frame);
    nameLayout->setContentsMargins(2, 1, 2, 1);
    RzEdit1 = new QLineEdit(RzEdit1Frame);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setAccessibleName(QStringLiteral("Название"));
    RzEdit1->setFrame(false);
    RzEdit1->setFont(faceFont(Face::Verdana, 8, true));
    nameLayout->addWidget(RzEdit1);
    fields->addWidget(makeCaption(QStringLiteral("Название:"), body, RzEdit1), 0, 0);
    fields->addWidget(RzEdit1Frame, 0, 1);

    auto* looks = new QHBoxLayout;
    RzColorEdit1 = new ColorEdit(body);
    RzColorEdit1->setObjectName(QStringLiteral("RzColorEdit1"));
    RzColorEdit1->setAccessibleName(QStringLiteral("Цвет для событий"));
    looks->addWidget(RzColorEdit1, 1);
    RzImageComboBox1 = new IconChoice(body);
    RzImageComboBox1->setObjectName(QStringLiteral("RzImageComboBox1"));
    RzImageComboBox1->setAccessibleName(QStringLiteral("Иконка для событий"));
    RzImageComboBox1->setFixedWidth(56);
    looks->addWidget(RzImageComboBox1);
    auto* looksCaption = makeCaption(QStringLiteral("Цвет и иконка для событий:"), body, RzColorEdit1);
    looksCaption->setWordWrap(true);
    fields->addWidget(looksCaption, 1, 0);
    fields->addLayout(looks, 1, 1);

    auto* periodRow = new QHBoxLayout;
    RzComboBox1 = makePeriodChoice(body, "RzComboBox1", QStringLiteral("Предупреждать за (дн.)"));
    periodRow->addWidget(RzComboBox1);
    periodRow->addWidget(makeCaption(QStringLiteral("дн."), body));
    periodRow->addStretch(1);
    fields->addWidget(makeCaption(QStringLiteral("Предупреждать за:  "), body, RzComboBox1), 2, 0);
    fields->addLayout(periodRow, 2, 1);

    RzImageComboBox2 = makeSmsChoice(body, QStringLiteral("Запланировать"));
    fields->addWidget(makeCaption(QStringLiteral("СМС напоминание:  "), body, RzImageComboBox2), 3, 0);
    fields->addWidget(RzImageComboBox2, 3, 1);
    fields->setColumnStretch(1, 1);
    column->addStretch(1);

    const DialogFooter footer = makeDialogFooter(frame, toQColor(kGreen));
    RzGroupBox1 = footer.strip;
    RzLabel1 = footer.caption;
    RzButton2 = footer.cancel;
    RzButton1 = footer.done;
    // Created after the footer, since it takes the footer's buttons.
    m_smsRequest = std::make_unique<DialogSmsRequest>(this, QList<QWidget*>{body, RzButton1, RzButton2});

    setTabOrder(RzEdit1, RzColorEdit1);
    setTabOrder(RzColorEdit1, RzImageComboBox1);
    setTabOrder(RzImageComboBox1, RzComboBox1);
    setTabOrder(RzComboBox1, RzImageComboBox2);
    setTabOrder(RzImageComboBox2, RzButton2);
    setTabOrder(RzButton2, RzButton1);

    connect(RzEdit1, &QLineEdit::textChanged, this, &TGroupAForm::RzEdit1Change);
    connect(RzComboBox1, &QComboBox::currentTextChanged, this, &TGroupAForm::RzComboBox1Change);
    connect(RzComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { resetPeriodUnlessNumber(RzComboBox1, true); });
    connect(RzImageComboBox2, &QComboBox::currentIndexChanged, this, &TGroupAForm::RzImageComboBox2Change);
    connect(RzButton1, &QPushButton::clicked, this, &TGroupAForm::RzButton1Click);
    connect(RzButton2, &QPushButton::clicked, this, &TGroupAForm::RzButton2Click);

    // Runs after the connections, so the defaults go through the same handlers.
    FormCreate();
}

void TGroupAForm::FormCreate()
{
    RzLabel1->setText(footerCaption());
    RzComboBox1->setCurrentIndex(0);
    RzImageComboBox1->clear();
    // One entry per group icon, spoken as "Иконка" with a 1-based number; the item data is the
    // 0-based icon index.
    for (int i = 0; i < kGroupIconCount; ++i)
        RzImageComboBox1->addPicture(groupIcon(i), QStringLiteral("Иконка ") + QString::number(i + 1), i);
    RzImageComboBox1->setCurrentIndex(0);
    setWindowTitle(localizedText(m_editMode == QStringLiteral("a") ? QStringLiteral("m_04") : QStringLiteral("m_05")));
    selectSms(kSmsNo);
    // The empty name starts with a red frame and "Готово" off.
    RzEdit1Change();
}

void TGroupAForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs once, on the first show made by the program, not on window-system shows.
    if (!event->spontaneous() && !m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TGroupAForm::FormActivate()
{
    // Null G1 means a new group, so FormCreate's defaults stay; setting the name text fires
    // RzEdit1Change.
    if (!G1)
        return;
    RzEdit1->setText(G1->GroupName);
    RzColorEdit1->setColorValue(G1->GroupColor);
    selectPeriod(RzComboBox1, G1->GroupPeriod);
    // An icon index outside the list keeps icon 0.
    if (G1->ImageIndex >= 0 && G1->ImageIndex < RzImageComboBox1->count())
        RzImageComboBox1->setCurrentIndex(G1->ImageIndex);
}

void TGroupAForm::RzEdit1Change()
{
    // Any non-blank name gives a navy frame and turns on "Готово"; a blank one gives red and turns
    // it off.
    const bool named = !trimBlanks(RzEdit1->text()).isEmpty();
    m_nameFrameColor = toQColor(named ? kNavy : kRed);
    RzEdit1Frame->setBorderColor(m_nameFrameColor);
    enableDone(RzButton1, named);
}

void TGroupAForm::RzComboBox1Change()
{
    resetPeriodUnlessNumber(RzComboBox1, false);
}

void TGroupAForm::RzImageComboBox2Change()
{
    // Reacts only when the user picks the schedule entry; changes made through selectSms are
    // skipped.
    if (m_inSmsChange || RzImageComboBox2->currentIndex() != kSmsSchedule)
        return;
    int total = 0;
    for (const TReminderEventPtr& event : candidatesOf(G1))
        total += reminderSmsCount(*event);
    bool yes = false;
    // A balance below the total, such as 4 against 6, warns and then offers partial sending
    // instead; declining either question resets the choice to "no".
    if (accountState().balance < total) {
        MMessageBox(2, 0, kBalanceShort);
        yes = MMessageBox(1, 1, kPartialQuestion) == kYes;
    } else {
        yes = MMessageBox(1, 1, kFullQuestion) == kYes;
    }
    if (!yes)
        selectSms(kSmsNo);
}

void TGroupAForm::RzButton1Click()
{
    // Saved already; the answer of its SMS request closes the dialog.
    if (m_smsRequest->inFlight())
        return;
    const QString name = trimBlanks(RzEdit1->text());
    if (name.isEmpty())
        return;
    // Adding when the mode is "a" or when there is no group. The new group gets an id unused by
    // the others and is appended to GroupsList.
    const bool adding = m_editMode == QStringLiteral("a") || !G1;
    if (adding) {
        G1 = std::make_shared<TReminderGroup>();
        G1->GroupId = newGroupId();
        Groups.GroupsList.push_back(G1);
    }
    // qMax keeps the stored icon index at 0 or above when no icon is selected.
    G1->ImageIndex = qMax(0, RzImageComboBox1->currentIndex());
    G1->GroupName = name;
    G1->GroupColor = RzColorEdit1->colorValue();
    G1->GroupPeriod = periodOf(RzComboBox1);
    // A new group first gets a tab from the host; the tab at the group's list position is then
    // updated for both new and edited groups.
    if (adding)
        m_host.appendGroupTab(*G1);
    const int position = Groups.IndexOf(*G1);
    if (position >= 0)
        m_host.setGroupTab(position, *G1);
    // A started request leaves the dialog open until its answer arrives; otherwise the dialog
    // closes now.
    if (RzImageComboBox2->currentIndex() == kSmsSchedule && scheduleGroupEvents())
        return;
    accept();
}

bool TGroupAForm::scheduleGroupEvents()
{
    // walkBalance picks the candidates the balance can cover into a batch.
    const BalanceWalk walk = walkBalance(candidatesOf(G1), accountState().balance);
    // On a worker: a slow service leaves the dialog responsive. The batch keeps its events, so the
    // answer goes to the events it was sent for.
    return m_smsRequest->start(ScheduleMode::Schedule, walk.batch, accountState().confirmedPhone,
                               [this, batch = walk.batch](const QString& answer) {
                                   // The lambda holds its own copy of the batch, so the answer is
                                   // applied to the events it was sent for.
                                   applyBatchAnswer(ScheduleMode::Schedule, batch, answer);
                                   accept();
                               });
}

void TGroupAForm::reject()
{
    // The group is saved and its request is out: the dialog closes with the answer.
    if (m_smsRequest->inFlight())
        return;
    QDialog::reject();
}

void TGroupAForm::selectSms(int index)
{
    // The flag keeps RzImageComboBox2Change from prompting on changes made by the program.
    m_inSmsChange = true;
    RzImageComboBox2->setCurrentIndex(index);
    m_inSmsChange = false;
}

void TGroupAForm::RzButton2Click()
{
    // Goes through reject, which is blocked while a request is out.
    reject();
}
