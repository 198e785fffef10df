#include "cc_editing/group_form.h"

#include "cc_editing/color_edit.h"
#include "cc_editing/editing_host.h"
#include "cc_editing/editing_widgets.h"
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

bool groupIdTaken(const QString& id)
{
    return std::any_of(Groups.GroupsList.begin(), Groups.GroupsList.end(),
                       [&](const TReminderGroupPtr& group) { return group->GroupId == id; });
}

// GetNewId counts milliseconds of the year: two groups made within one millisecond (or under a
// fixed clock) would share it and merge their events. The next free number keeps them apart.
QString newGroupId()
{
    QString id = TGroups::GetNewId();
    while (groupIdTaken(id))
        id = QString::number(id.toLongLong() + 1);
    return id;
}

std::vector<TReminderEventPtr> candidatesOf(const TReminderGroupPtr& group)
{
    return group ? groupCandidates(Events, group->GroupId) : std::vector<TReminderEventPtr>{};
}

}  // namespace

TGroupAForm::TGroupAForm(EditingHost& host, TReminderGroupPtr group, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , G1(std::move(group))
    , m_host(host)
    , m_editMode(host.editMode())
{
    setObjectName(QStringLiteral("GroupAForm"));
    setFont(faceFont(Face::Tahoma, 8));
    setFixedSize(412, 308);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    LeftStrip = new SideStrip(QStringLiteral("Datelark Control Center"), false, this);
    root->addWidget(LeftStrip);

    auto* body = new Panel(this);
    body->setObjectName(QStringLiteral("Body"));
    body->setColor(toQColor(kCream));
    root->addWidget(body, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 12, 10, 0);
    column->setSpacing(8);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(12);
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
    RzImageComboBox1 = new QComboBox(body);
    RzImageComboBox1->setObjectName(QStringLiteral("RzImageComboBox1"));
    RzImageComboBox1->setAccessibleName(QStringLiteral("Иконка для событий"));
    RzImageComboBox1->setIconSize(QSize(16, 16));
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

    RzImageComboBox2 = new QComboBox(body);
    RzImageComboBox2->setObjectName(QStringLiteral("RzImageComboBox2"));
    RzImageComboBox2->setAccessibleName(QStringLiteral("СМС напоминание"));
    RzImageComboBox2->setIconSize(QSize(16, 16));
    fields->addWidget(makeCaption(QStringLiteral("СМС напоминание:  "), body, RzImageComboBox2), 3, 0);
    fields->addWidget(RzImageComboBox2, 3, 1);
    fields->setColumnStretch(1, 1);
    column->addStretch(1);

    RzGroupBox1 = new FooterStrip(body);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    RzLabel1 = RzGroupBox1->caption();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzButton2 = makeFooterButton(RzGroupBox1, "RzButton2", QStringLiteral("Отмена"), toQColor(kGreen));
    RzButton1 = makeFooterButton(RzGroupBox1, "RzButton1", QStringLiteral("Готово"), toQColor(kGreen));
    column->addWidget(RzGroupBox1);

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

    RzLabel1->setText(QStringLiteral(" Datelark "));
    FormCreate();
}

void TGroupAForm::FormCreate()
{
    RzLabel1->setText(footerCaption());
    RzComboBox1->setCurrentIndex(0);
    RzImageComboBox1->clear();
    for (int i = 0; i < kGroupIconCount; ++i) {
        RzImageComboBox1->addItem(QIcon(groupIcon(i)), QString(), i);
        RzImageComboBox1->setItemData(i, QStringLiteral("Иконка ") + QString::number(i + 1), Qt::AccessibleTextRole);
    }
    RzImageComboBox1->setCurrentIndex(0);
    setWindowTitle(localizedText(m_editMode == QStringLiteral("a") ? QStringLiteral("m_04") : QStringLiteral("m_05")));
    m_inSmsChange = true;
    RzImageComboBox2->clear();
    RzImageComboBox2->addItem(QIcon(groupIcon(8)), QStringLiteral("Нет"));
    RzImageComboBox2->addItem(QIcon(groupIcon(9)), QStringLiteral("Запланировать"));
    RzImageComboBox2->setCurrentIndex(kSmsNo);
    m_inSmsChange = false;
    RzEdit1Change();
}

void TGroupAForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TGroupAForm::FormActivate()
{
    if (!G1)
        return;
    RzEdit1->setText(G1->GroupName);
    RzColorEdit1->setColorValue(G1->GroupColor);
    const int period = RzComboBox1->findText(QString::number(G1->GroupPeriod));
    if (period >= 0)
        RzComboBox1->setCurrentIndex(period);
    else
        RzComboBox1->setEditText(QString::number(G1->GroupPeriod));
    if (G1->ImageIndex >= 0 && G1->ImageIndex < RzImageComboBox1->count())
        RzImageComboBox1->setCurrentIndex(G1->ImageIndex);
}

void TGroupAForm::RzEdit1Change()
{
    const bool named = !trimBlanks(RzEdit1->text()).isEmpty();
    m_nameFrameColor = toQColor(named ? kNavy : kRed);
    RzEdit1Frame->setBorderColor(m_nameFrameColor);
    RzButton1->setEnabled(named);
}

void TGroupAForm::RzComboBox1Change()
{
    resetPeriodUnlessNumber(RzComboBox1, false);
}

void TGroupAForm::RzImageComboBox2Change()
{
    if (m_inSmsChange || RzImageComboBox2->currentIndex() != kSmsSchedule)
        return;
    int total = 0;
    for (const TReminderEventPtr& event : candidatesOf(G1))
        total += reminderSmsCount(*event);
    bool yes = false;
    if (accountState().balance < total) {
        MMessageBox(2, 0, kBalanceShort);
        yes = MMessageBox(1, 1, kPartialQuestion) == kYes;
    } else {
        yes = MMessageBox(1, 1, kFullQuestion) == kYes;
    }
    if (!yes) {
        m_inSmsChange = true;
        RzImageComboBox2->setCurrentIndex(kSmsNo);
        m_inSmsChange = false;
    }
}

void TGroupAForm::RzButton1Click()
{
    const QString name = trimBlanks(RzEdit1->text());
    if (name.isEmpty())
        return;
    const bool adding = m_editMode == QStringLiteral("a") || !G1;
    if (adding) {
        G1 = std::make_shared<TReminderGroup>();
        G1->GroupId = newGroupId();
        Groups.GroupsList.push_back(G1);
    }
    G1->ImageIndex = qMax(0, RzImageComboBox1->currentIndex());
    G1->GroupName = name;
    G1->GroupColor = RzColorEdit1->colorValue();
    G1->GroupPeriod = periodOf(RzComboBox1);
    if (adding)
        m_host.appendGroupTab(*G1);
    const int position = Groups.IndexOf(*G1);
    if (position >= 0)
        m_host.setGroupTab(position, *G1);
    if (RzImageComboBox2->currentIndex() == kSmsSchedule)
        scheduleGroupEvents();
    accept();
}

void TGroupAForm::scheduleGroupEvents()
{
    const BalanceWalk walk = walkBalance(candidatesOf(G1), accountState().balance);
    if (walk.batch.empty())
        return;
    applyBatchAnswer(ScheduleMode::Schedule, walk.batch, SendScheduleBatch(ScheduleMode::Schedule, walk.batch));
}

void TGroupAForm::RzButton2Click()
{
    reject();
}
