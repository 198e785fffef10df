/*
 * Builds and runs the dialog that adds or edits one reminder event: its date, group, description,
 * warning period, SMS reminder choice, and optional e-mail and phone. The constructor lays out and
 * wires the widgets, then FormCreate sets the defaults for a new event. The first programmatic
 * show calls FormActivate, which loads the event held in E1, if there is one. Edits to the
 * description, phone and date re-filter, recolour and call CheckControls, which decides whether
 * "Готово" is on. RzButton1Click, store and applySmsChoice later read the same state: the group
 * list position, m_keepsOwnGroup and SmsState.
 */
#include "cc_editing/event_form.h"

#include "cc_editing/date_field.h"
#include "cc_editing/editing_host.h"
#include "cc_editing/editing_widgets.h"
#include "cc_editing/group_form.h"
#include "dialogs/dialog_text.h"
#include "dialogs/typed_fields.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "model/day_number.h"
#include "platform/clock.h"
#include "service/account_state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

using namespace datelark;
using namespace datelark::cc;
using namespace datelark::look;

namespace {

constexpr int kAddGroupPicture = 5;  // the menus' "add" picture of the status icon set

// Up arrow while the contacts panel is shown, down arrow while it is hidden, taken from the
// widget's current style at 16×16, so Image2 always points the way the next click moves the panel.
QPixmap contactsPicture(const QWidget* widget, bool shown)
{
    return widget->style()->standardIcon(shown ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown).pixmap(16, 16);
}

// Sets the object name for lookup, the accessible name for screen readers, and 16×16 icons for the
// group pictures added by fillGroups.
QComboBox* makePictureList(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessibleName);
    list->setIconSize(QSize(16, 16));
    return list;
}

}  // namespace

TForm2::~TForm2() = default;

// With no parent given, the host's dialog parent is used. The edit mode is copied once here, so
// Image1Click's temporary switch of the host mode to "a" never changes whether store adds or
// edits.
TForm2::TForm2(EditingHost& host, TReminderEventPtr event, QWidget* parent)
    : QDialog(parent ? parent : host.dialogParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , E1(std::move(event))
    , m_host(host)
    , m_editMode(host.editMode())
{
    // The dialog starts at kCollapsedHeight; Image2Click switches between this and kExpandedHeight
    // as the contacts panel opens and closes.
    const DialogBody frame = makeDialogBody(this, "Form2", 412, kCollapsedHeight);
    LeftStrip = frame.strip;
    Panel* body = frame.panel;
    QVBoxLayout* column = frame.column;
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(5);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    column->addLayout(fields);

    RzDateTimeEdit1 = new DateField(body);
    RzDateTimeEdit1->setObjectName(QStringLiteral("RzDateTimeEdit1"));
    RzDateTimeEdit1->setAccessibleName(QStringLiteral("Дата"));
    RzDateTimeEdit1->setFixedWidth(110);
    fields->addWidget(makeCaption(QStringLiteral("Дата:"), body, RzDateTimeEdit1), 0, 0);
    fields->addWidget(RzDateTimeEdit1, 0, 1, Qt::AlignLeft);

    auto* groupRow = new QHBoxLayout;
    RzImageComboBox1 = makePictureList(body, "RzImageComboBox1", QStringLiteral("Группа"));
    groupRow->addWidget(RzImageComboBox1, 1);
    // A picture used as a button: its clicked signal opens the group dialog through Image1Click.
    Image1 = new PictureLabel(statusIcon(kAddGroupPicture), body);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Добавить группу"));
    groupRow->addWidget(Image1);
    fields->addWidget(makeCaption(QStringLiteral("Группа: "), body, RzImageComboBox1), 1, 0);
    fields->addLayout(groupRow, 1, 1);

    // The memo sits inside a white rounded panel so that setMemoColor can colour the frame around
    // it, red while the text is blank and green once it is not.
    RzMemo1Frame = new Panel(body);
    RzMemo1Frame->setObjectName(QStringLiteral("RzMemo1Frame"));
    RzMemo1Frame->setColor(toQColor(kWhite));
    RzMemo1Frame->setBorder(Panel::Border::FlatRounded);
    auto* memoLayout = new QHBoxLayout(RzMemo1Frame);
    memoLayout->setContentsMargins(2, 2, 2, 2);
    RzMemo1 = new QPlainTextEdit(RzMemo1Frame);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setAccessibleName(QStringLiteral("Событие"));
    RzMemo1->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of typing a tab; Return is taken by eventFilter.
    RzMemo1->setTabChangesFocus(true);
    RzMemo1->setFont(faceFont(Face::Verdana, 8));
    memoLayout->addWidget(RzMemo1);
    RzMemo1Frame->setFixedHeight(56);
    auto* memoCaption = makeCaption(QStringLiteral("Событие:"), body, RzMemo1);
    fields->addWidget(memoCaption, 2, 0, Qt::AlignTop);
    fields->addWidget(RzMemo1Frame, 2, 1);

    auto* periodRow = new QHBoxLayout;
    periodRow->setSpacing(4);
    RzComboBox1 = makePeriodChoice(body, "RzComboBox1", QStringLiteral("Предупреждать за (дн.)"));
    // Adds the "as group" entry, whose item data is 0; FormCreate selects it by that data, and
    // RzComboBox1Change recognises it by it.
    addAsGroupPeriod(RzComboBox1);
    RzComboBox1->setFixedWidth(170);
    periodRow->addWidget(RzComboBox1);
    DaysCaption = makeCaption(QStringLiteral("дн."), body);
    periodRow->addWidget(DaysCaption);
    periodRow->addStretch(1);
    fields->addWidget(makeCaption(QStringLiteral("Предупреждать за:  "), body, RzComboBox1), 3, 0);
    fields->addLayout(periodRow, 3, 1);

    RzImageComboBox2 = makeSmsChoice(body, QStringLiteral("Запланировано"));
    // Index -1 shows no choice until FormCreate or FormActivate picks one through selectSms.
    RzImageComboBox2->setCurrentIndex(-1);
    RzImageComboBox2->setFixedWidth(170);
    fields->addWidget(makeCaption(QStringLiteral("СМС напоминание:  "), body, RzImageComboBox2), 4, 0);
    fields->addWidget(RzImageComboBox2, 4, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);

    RzPanel3 = new Panel(body);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setBorder(Panel::Border::TopLine);
    auto* header = new QHBoxLayout(RzPanel3);
    header->setContentsMargins(0, 4, 0, 0);
    auto* headerCaption = makeCaption(QStringLiteral("Информация о связанных с событием контактах:"), RzPanel3);
    headerCaption->setFont(faceFont(Face::Verdana, 8, true));
    header->addWidget(headerCaption, 1);
    // Starts with the down arrow, matching ContactsPanel, which is hidden below.
    Image2 = new PictureLabel(contactsPicture(this, false), RzPanel3);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setToolTip(QStringLiteral("Показать контакты"));
    header->addWidget(Image2);
    column->addWidget(RzPanel3);

    ContactsPanel = new QWidget(body);
    ContactsPanel->setObjectName(QStringLiteral("ContactsPanel"));
    auto* contacts = new QGridLayout(ContactsPanel);
    contacts->setContentsMargins(0, 0, 0, 0);
    contacts->setHorizontalSpacing(6);
    RzEdit2 = new QLineEdit(ContactsPanel);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    RzEdit2->setAccessibleName(QStringLiteral("E-Mail"));
    contacts->addWidget(makeCaption(QStringLiteral("E-Mail:"), ContactsPanel, RzEdit2), 0, 0);
    contacts->addWidget(RzEdit2, 0, 1, 1, 5);

    RzEdit1Frame = new Panel(ContactsPanel);
    RzEdit1Frame->setObjectName(QStringLiteral("RzEdit1Frame"));
    RzEdit1Frame->setColor(toQColor(kWhite));
    RzEdit1Frame->setBorder(Panel::Border::FlatRounded);
    RzEdit1Frame->setFixedWidth(110);
    auto* phoneLayout = new QHBoxLayout(RzEdit1Frame);
    phoneLayout->setContentsMargins(2, 1, 2, 1);
    RzEdit1 = new QLineEdit(RzEdit1Frame);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setAccessibleName(QStringLiteral("Телефон"));
    RzEdit1->setFrame(false);
    RzEdit1->setAlignment(Qt::AlignCenter);
    RzEdit1->setFont(faceFont(Face::Verdana, 8, true));
    RzEdit1->setMaxLength(kPhoneEditMaxLength);
    phoneLayout->addWidget(RzEdit1);
    auto* countryCode = makeCaption(QStringLiteral("+7"), ContactsPanel);
    countryCode->setFont(faceFont(Face::Verdana, 8, true));
    // Shows the count of phone digits typed so far; RzEdit1Change rewrites it and setPhoneColor
    // tints it.
    RzLabel9 = makeCaption(QStringLiteral("0"), ContactsPanel);
    RzLabel9->setObjectName(QStringLiteral("RzLabel9"));
    RzLabel9->setFont(faceFont(Face::Verdana, 8, true));
    RzLabel9->setToolTip(QStringLiteral("Количество цифр номера"));
    Image3 = new QLabel(ContactsPanel);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(validNumberMark());
    Image3->setToolTip(QStringLiteral("Номер мобильного телефона"));
    // Hidden until showPhoneKind, called from RzEdit1Change, decides to show it for the number
    // typed.
    Image3->hide();
    contacts->addWidget(makeCaption(QStringLiteral("Телефон:"), ContactsPanel, RzEdit1), 1, 0);
    contacts->addWidget(countryCode, 1, 1);
    contacts->addWidget(RzEdit1Frame, 1, 2);
    contacts->addWidget(RzLabel9, 1, 3);
    contacts->addWidget(Image3, 1, 4);
    contacts->setColumnStretch(5, 1);
    ContactsPanel->hide();
    column->addWidget(ContactsPanel);
    column->addStretch(1);

    const DialogFooter footer = makeDialogFooter(frame, toQColor(kBlue));
    RzGroupBox1 = footer.strip;
    RzLabel1 = footer.caption;
    RzButton2 = footer.cancel;
    RzButton1 = footer.done;
    // Created only once the footer exists, since it takes the footer's two buttons along with the
    // body.
    m_smsRequest = std::make_unique<DialogSmsRequest>(this, QList<QWidget*>{body, RzButton1, RzButton2});

    // An explicit chain that includes both picture labels and ends on "Готово", so keyboard users
    // reach every control in visual order.
    setTabOrder(RzDateTimeEdit1, RzImageComboBox1);
    setTabOrder(RzImageComboBox1, Image1);
    setTabOrder(Image1, RzMemo1);
    setTabOrder(RzMemo1, RzComboBox1);
    setTabOrder(RzComboBox1, RzImageComboBox2);
    setTabOrder(RzImageComboBox2, Image2);
    setTabOrder(Image2, RzEdit2);
    setTabOrder(RzEdit2, RzEdit1);
    setTabOrder(RzEdit1, RzButton2);
    setTabOrder(RzButton2, RzButton1);

    // The filter is installed so eventFilter can turn Return in the memo into a click on "Готово".
    connect(RzMemo1, &QPlainTextEdit::textChanged, this, &TForm2::RzMemo1Change);
    RzMemo1->installEventFilter(this);
    connect(RzDateTimeEdit1, &DateField::dateChanged, this, &TForm2::CheckControls);
    // Each group change refreshes the days shown in the "as group" period entry.
    connect(RzImageComboBox1, &QComboBox::currentIndexChanged, this, &TForm2::showGroupPeriod);
    connect(RzComboBox1, &QComboBox::currentTextChanged, this, &TForm2::RzComboBox1Change);
    // While typing, RzComboBox1Change calls the reset with false; once editing ends, it is called
    // with true.
    connect(RzComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { resetPeriodUnlessNumber(RzComboBox1, true); });
    connect(RzEdit1, &QLineEdit::textChanged, this, &TForm2::RzEdit1Change);
    connect(RzImageComboBox2, &QComboBox::currentIndexChanged, this, &TForm2::RzImageComboBox2Change);
    connect(Image1, &PictureLabel::clicked, this, &TForm2::Image1Click);
    connect(Image2, &PictureLabel::clicked, this, &TForm2::Image2Click);
    connect(RzButton1, &QPushButton::clicked, this, &TForm2::RzButton1Click);
    connect(RzButton2, &QPushButton::clicked, this, &TForm2::RzButton2Click);

    // Called after every connection is made, so the defaults set in FormCreate fire the same
    // handlers a user's change would, such as showGroupPeriod on the group selection.
    FormCreate();
}

// Defaults for a new event; FormActivate overwrites them later when an event is being edited.
void TForm2::FormCreate()
{
    RzLabel1->setText(footerCaption());
    // A new event warns as its group does, until the user says otherwise.
    RzComboBox1->setCurrentIndex(RzComboBox1->findData(0));
    // Refilling an empty list selects its first group; the host's current tab position then
    // replaces that, but only when it lies inside the list.
    fillGroups();
    const int position = m_host.currentGroupTabPosition();
    if (position >= 0 && position < RzImageComboBox1->count())
        RzImageComboBox1->setCurrentIndex(position);
    // The title text key depends on whether the dialog was opened in mode "a".
    setWindowTitle(localizedText(m_editMode == QStringLiteral("a") ? QStringLiteral("m_02") : QStringLiteral("m_03")));
    RzDateTimeEdit1->setDate(Clock::today());

    // Shows no SMS choice and, through selectSms, runs no SMS prompts.
    selectSms(-1);

    setMemoColor(toQColor(kRed));
    // Both start red; RzEdit1Change then recolours the phone field from its content, while the
    // memo stays red until text is typed.
    setPhoneColor(toQColor(kRed));
    RzEdit1Change();
    CheckControls();
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // spontaneous() is true for shows that come from the window system, such as a restore, so
    // FormActivate runs once, on the first show made by the program; CheckControls runs on every
    // show.
    if (!event->spontaneous() && !m_activated) {
        m_activated = true;
        FormActivate();
    }
    CheckControls();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter in the memo presses "Góтово" only if it is enabled, and the key is swallowed
    // either way, so no newline goes in. Shift+Return falls through to the memo and inserts a line
    // break.
    if (watched == RzMemo1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            if (RzButton1->isEnabled())
                RzButton1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::FormActivate()
{
    // With no event there is nothing to load, and FormCreate's defaults stay.
    if (!E1)
        return;
    int position = -1;
    // The list position is found by group id, because fillGroups adds entries in GroupsList order.
    for (std::size_t i = 0; i < Groups.GroupsList.size(); ++i) {
        if (Groups.GroupsList[i]->GroupId == E1->EventGroup) {
            position = int(i);
            break;
        }
    }
    // An event of a deleted group keeps its group id until the user picks a group.
    m_keepsOwnGroup = position < 0;
    if (m_keepsOwnGroup) {
        // Shown until a group is picked (a list with a placeholder does not pick its first entry
        // by itself, so only this dialog gets one).
        RzImageComboBox1->setPlaceholderText(QStringLiteral("Без группы"));
    }
    // The flag is set before this call: a found group makes showGroupPeriod clear it again, while
    // -1 leaves the list empty and the flag true.
    RzImageComboBox1->setCurrentIndex(position);
    selectPeriod(RzComboBox1, E1->EventPeriod);
    // The date as the event holds it, also without a year; today when it has none.
    if (!RzDateTimeEdit1->setEventDate(E1->EventDate))
        RzDateTimeEdit1->setDate(Clock::today());
    RzMemo1->setPlainText(E1->EventDescription);
    RzEdit2->setText(E1->Email);
    RzEdit1->setText(E1->Phone);

    // Starts from "no" through selectSms, so no prompt appears; the choice moves to "planned" only
    // when the confirmed phone begins with '9' and the event has a non-empty Status.
    SmsState = kSmsNone;
    selectSms(kSmsNo);
    if (accountState().confirmedPhone.startsWith(u'9') && !E1->Status.isEmpty()) {
        SmsState = kSmsScheduled;
        selectSms(kSmsPlanned);
    }
    CheckControls();
}

void TForm2::RzComboBox1Change()
{
    // Called with false while typing; the editingFinished connection repeats the reset with true.
    resetPeriodUnlessNumber(RzComboBox1, false);
    // "как у группы (7 дн.)" says its days itself.
    const int entry = RzComboBox1->findText(RzComboBox1->currentText(), Qt::MatchExactly);
    // Only the entry with data 0 counts as "as group". Typed text that matches no entry, or
    // matches an entry with other data, shows the "дн." caption. For example, a typed "7" that
    // matches no entry shows "дн.".
    const bool asGroup = entry >= 0 && RzComboBox1->itemData(entry).toInt() == 0;
    DaysCaption->setVisible(!asGroup);
    // The words read from their start, not scrolled to where the caret would be.
    if (asGroup && !RzComboBox1->lineEdit()->hasFocus())
        RzComboBox1->lineEdit()->setCursorPosition(0);
}

// An empty list (-1) or an out-of-range index passes -1 as the group period. Picking a real group
// clears m_keepsOwnGroup, so store then files the event under that group.
void TForm2::showGroupPeriod()
{
    const int group = RzImageComboBox1->currentIndex();
    const bool known = group >= 0 && std::size_t(group) < Groups.GroupsList.size();
    showAsGroupDays(RzComboBox1, known ? Groups.GroupsList[std::size_t(group)]->GroupPeriod : -1);
    if (known)
        m_keepsOwnGroup = false;
}

void TForm2::fillGroups()
{
    // After this, each list position equals the group's index in GroupsList; showGroupPeriod,
    // store and RzButton1Click all index GroupsList with it.
    RzImageComboBox1->clear();
    for (const TReminderGroupPtr& group : Groups.GroupsList)
        RzImageComboBox1->addItem(QIcon(groupIcon(group->ImageIndex)), group->GroupName);
}

void TForm2::CheckControls()
{
    // An empty group list blocks saving unless the event keeps the group id of a deleted group.
    if (RzImageComboBox1->count() == 0 && !m_keepsOwnGroup) {
        // Nothing to file the event under yet: the footer says why "Готово" stays off.
        RzLabel1->setText(QStringLiteral(" Сначала добавьте группу "));
        enableDone(RzButton1, false);
        return;
    }
    RzLabel1->setText(footerCaption());
    const bool dateSet = RzDateTimeEdit1->isComplete();
    // "Готово" needs a complete date and a description that is not blank after trimming.
    enableDone(RzButton1, dateSet && !trimBlanks(RzMemo1->toPlainText()).isEmpty());
}

void TForm2::RzMemo1Change()
{
    // filterMessageEdit can change the text, which emits textChanged again; the guard makes that
    // nested call return at once.
    if (m_inMemoChange)
        return;
    m_inMemoChange = true;
    const QString clean = filterMessageEdit(RzMemo1);
    // The colour follows the filtered text; CheckControls runs only after the guard is cleared.
    setMemoColor(toQColor(trimBlanks(clean).isEmpty() ? kRed : kGreen));
    m_inMemoChange = false;
    CheckControls();
}

void TForm2::RzEdit1Change()
{
    // Same re-entry guard as the memo handler, because filterPhoneEdit can rewrite the field.
    if (m_inPhoneChange)
        return;
    m_inPhoneChange = true;
    const QString digits = filterPhoneEdit(RzEdit1);
    setPhoneColor(showPhoneKind(phoneKind(digits), RzLabel9, Image3));
    // The number of digits typed so far.
    RzLabel9->setText(QString::number(digits.size()));
    m_inPhoneChange = false;
}

void TForm2::Image2Click()
{
    // m_contactsShown alone drives the panel, the dialog height, the arrow and the tooltip, so all
    // four stay in step.
    m_contactsShown = !m_contactsShown;
    ContactsPanel->setVisible(m_contactsShown);
    setFixedHeight(m_contactsShown ? kExpandedHeight : kCollapsedHeight);
    Image2->setPicture(contactsPicture(this, m_contactsShown));
    Image2->setToolTip(m_contactsShown ? QStringLiteral("Скрыть контакты") : QStringLiteral("Показать контакты"));
}

void TForm2::Image1Click()
{
    // The group dialog adds; this dialog keeps the mode it was opened in.
    const QString programMode = m_host.editMode();
    const std::size_t groupsBefore = Groups.GroupsList.size();
    const int selected = RzImageComboBox1->currentIndex();
    m_host.setEditMode(QStringLiteral("a"));
    {
        // Built with no group so it creates one. The inner block destroys the dialog before the
        // list is refilled.
        TGroupAForm form(m_host, nullptr, this);
        form.exec();
    }
    m_host.setEditMode(programMode);
    fillGroups();
    // A new group is the one to file the event under; a cancelled dialog leaves the choice alone.
    if (Groups.GroupsList.size() > groupsBefore)
        RzImageComboBox1->setCurrentIndex(RzImageComboBox1->count() - 1);
    else
        RzImageComboBox1->setCurrentIndex(qMin(selected, RzImageComboBox1->count() - 1));
    m_host.showGroups();
    CheckControls();
}

void TForm2::RzButton2Click()
{
    // Goes through reject, which does nothing while an SMS request is out.
    reject();
}

void TForm2::setMemoColor(const QColor& color)
{
    m_memoColor = color;
    setEditColor(RzMemo1Frame, RzMemo1, color);
}

void TForm2::setPhoneColor(const QColor& color)
{
    m_phoneColor = color;
    // The phone colour also tints the digit count next to the field.
    setEditColor(RzEdit1Frame, RzEdit1, color);
    QPalette pal = RzLabel9->palette();
    pal.setColor(QPalette::WindowText, color);
    RzLabel9->setPalette(pal);
}

void TForm2::selectSms(int index)
{
    // The flag makes RzImageComboBox2Change return at once, so a change made by the program shows
    // no balance or confirmation prompts.
    m_inSmsChange = true;
    RzImageComboBox2->setCurrentIndex(index);
    m_inSmsChange = false;
}
