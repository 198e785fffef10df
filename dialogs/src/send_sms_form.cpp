/*
 * Dialog that sends one SMS from a typed text and a phone number, showing the account balance next
 * to them. The memo and phone edits filter their own input and colour themselves. Every change
 * ends in CheckControls, which enables the send button or puts the reason it is disabled on its
 * caption. The balance query and the sending run as background jobs (m_balance, m_send), and
 * Timer8 and Timer3 poll them through PollTimer until each one finishes. setEvent ties the dialog
 * to a reminder event. When the dialog closes, a newly typed mobile number is written back to that
 * event and the events file is saved.
 */
#include "dialogs/send_sms_form.h"

#include "dialogs/application_info.h"
#include "dialogs/balance_display.h"
#include "dialogs/dialog_text.h"
#include "dialogs/events_saving.h"
#include "dialogs/get_invoice_form.h"
#include "dialogs/message_box.h"
#include "dialogs/typed_fields.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "platform/program_starter.h"
#include "platform/text_file.h"
#include "service/account_state.h"
#include "service/dll_check.h"
#include "service/send_sms.h"
#include "service/sms_length.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

using namespace datelark;
using namespace datelark::look;

namespace {

constexpr int kPollInterval = 100;
constexpr int kTemplateCaptionLength = 16;

QLabel* makeLabel(const QString& text, QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Active, role, color);
    pal.setColor(QPalette::Inactive, role, color);
    widget->setPalette(pal);
}

}  // namespace

TSendSMSForm::TSendSMSForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SendSMSForm"));
    setFont(faceFont(Face::Tahoma, 8));
    setFixedSize(457, 277);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The strip's launcher picture (Image2) starts the control center program when clicked.
    LeftStrip = new SideStrip(QStringLiteral("Datelark Messager"), true, this);
    Image2 = LeftStrip->launcher();
    Image2->setObjectName(QStringLiteral("Image2"));
    root->addWidget(LeftStrip);

    auto* body = new Panel(this);
    body->setObjectName(QStringLiteral("Body"));
    root->addWidget(body, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(6, 3, 6, 0);
    column->setSpacing(4);

    // Balance row.
    auto* balanceRow = new QHBoxLayout;
    balanceRow->setSpacing(4);
    balanceRow->addStretch(1);
    balanceRow->addWidget(makeLabel(QStringLiteral("Ваш баланс:"), body, faceFont(Face::Verdana, 8, true)));
    RzPanel36 = new TextPanel(body);
    RzPanel36->setObjectName(QStringLiteral("RzPanel36"));
    RzPanel36->setColor(toQColor(kWhite));
    RzPanel36->setBorder(Panel::Border::FlatRounded);
    RzPanel36->setFont(faceFont(Face::Verdana, 8, true));
    RzPanel36->setTextColor(toQColor(kNavy));
    RzPanel36->setFixedSize(90, 22);
    balanceRow->addWidget(RzPanel36);
    Image19 = new PictureLabel(refreshFrame(0), body);
    Image19->setObjectName(QStringLiteral("Image19"));
    Image19->setToolTip(QStringLiteral("Обновить баланс"));
    balanceRow->addWidget(Image19);
    Image20 = new PictureLabel(topUpPicture(false), body);
    Image20->setObjectName(QStringLiteral("Image20"));
    Image20->setToolTip(QStringLiteral("Пополнить баланс"));
    balanceRow->addWidget(Image20);
    auto* balanceBox = new QWidget(body);
    balanceBox->setFixedHeight(28);
    balanceBox->setLayout(balanceRow);
    balanceRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(balanceBox);

    // Message text and phone.
    RzGroupBox6 = new GroupBox(QStringLiteral(" Текст сообщения:  "), body);
    RzGroupBox6->setObjectName(QStringLiteral("RzGroupBox6"));
    auto* textColumn = new QVBoxLayout(RzGroupBox6);
    textColumn->setSpacing(4);

    RzMemo1Frame = new Panel(RzGroupBox6);
    RzMemo1Frame->setColor(toQColor(kWhite));
    RzMemo1Frame->setBorder(Panel::Border::FlatRounded);
    auto* memoLayout = new QVBoxLayout(RzMemo1Frame);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    RzMemo1 = new QPlainTextEdit(RzMemo1Frame);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setFont(faceFont(Face::Verdana, 8));
    RzMemo1->setFrameShape(QFrame::NoFrame);
    RzMemo1->setToolTip(QStringLiteral("Текст сообщения"));
    memoLayout->addWidget(RzMemo1);
    textColumn->addWidget(RzMemo1Frame, 1);

    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(4);
    phoneRow->addWidget(makeLabel(QStringLiteral("Телефон*:"), RzGroupBox6, faceFont(Face::Verdana, 8)));
    auto* phonePicture = new QLabel(RzGroupBox6);
    phonePicture->setPixmap(actionIcon(2));
    phoneRow->addWidget(phonePicture);
    auto* countryCode = new QLineEdit(QStringLiteral("+7"), RzGroupBox6);
    countryCode->setObjectName(QStringLiteral("RzEdit2"));
    countryCode->setEnabled(false);
    countryCode->setFixedWidth(28);
    countryCode->setAlignment(Qt::AlignCenter);
    countryCode->setFont(faceFont(Face::Verdana, 8, true));
    phoneRow->addWidget(countryCode);
    RzEdit1Frame = new Panel(RzGroupBox6);
    RzEdit1Frame->setColor(toQColor(kWhite));
    RzEdit1Frame->setBorder(Panel::Border::FlatRounded);
    RzEdit1Frame->setFixedWidth(110);
    auto* editLayout = new QHBoxLayout(RzEdit1Frame);
    editLayout->setContentsMargins(0, 0, 0, 0);
    RzEdit1 = new QLineEdit(RzEdit1Frame);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setFrame(false);
    RzEdit1->setAlignment(Qt::AlignCenter);
    RzEdit1->setFont(faceFont(Face::Verdana, 8, true));
    // RzEdit1 holds only the digits after the fixed, disabled "+7" field.
    RzEdit1->setMaxLength(kPhoneEditMaxLength);
    editLayout->addWidget(RzEdit1);
    phoneRow->addWidget(RzEdit1Frame);
    RzLabel9 = makeLabel(QStringLiteral("9"), RzGroupBox6, faceFont(Face::Verdana, 8, true));
    RzLabel9->setObjectName(QStringLiteral("RzLabel9"));
    phoneRow->addWidget(RzLabel9);
    Image3 = new QLabel(RzGroupBox6);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(validNumberMark());
    // Image3 stays hidden until the number is a mobile one. CheckControls reads its visibility as
    // the number's validity.
    Image3->hide();
    phoneRow->addWidget(Image3);
    phoneRow->addStretch(1);
    TemplateButton = new FlatButton(QStringLiteral("Шаблон"), RzGroupBox6);
    TemplateButton->setObjectName(QStringLiteral("TemplateButton"));
    TemplateButton->setToolTip(QStringLiteral("Добавить текст сообщения из шаблона"));
    TemplateButton->setFixedWidth(80);
    TemplateMenu = new QMenu(TemplateButton);
    TemplateMenu->setObjectName(QStringLiteral("TemplateMenu"));
    TemplateButton->setMenu(TemplateMenu);
    phoneRow->addWidget(TemplateButton);
    textColumn->addLayout(phoneRow);
    column->addWidget(RzGroupBox6, 1);

    // Footer.
    RzGroupBox1 = new FooterStrip(body);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    RzLabel1 = RzGroupBox1->caption();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setText(QStringLiteral(" Datelark "));
    RzButton7 = new FlatButton(QStringLiteral("Отправить"), RzGroupBox1);
    RzButton7->setObjectName(QStringLiteral("RzButton7"));
    RzButton7->setFont(faceFont(Face::Verdana, 10, true));
    RzButton7->setFixedHeight(28);
    // Disabled, the button's caption is the reason in red ("Текст сообщения пуст", ...), not greyed.
    RzButton7->setReasonColouredWhenDisabled(true);
    // The button starts disabled; CheckControls decides its state from then on.
    RzButton7->setEnabled(false);
    RzGroupBox1->buttonRow()->addWidget(RzButton7, 8);
    column->addWidget(RzGroupBox1);

    Timer8 = new QTimer(this);
    Timer8->setObjectName(QStringLiteral("Timer8"));
    // Both polls tick every 100 ms with no tick limit, so they run until their job reports a
    // finish.
    m_balancePoll = std::make_unique<PollTimer>(Timer8, kPollInterval, kNoTickLimit);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    m_sendPoll = std::make_unique<PollTimer>(Timer3, kPollInterval, kNoTickLimit);

    connect(RzMemo1, &QPlainTextEdit::textChanged, this, &TSendSMSForm::RzMemo1Change);
    connect(RzEdit1, &QLineEdit::textChanged, this, &TSendSMSForm::RzEdit1Change);
    connect(Image19, &PictureLabel::clicked, this, &TSendSMSForm::Image19Click);
    connect(Image20, &PictureLabel::clicked, this, &TSendSMSForm::Image20Click);
    connect(Image20, &PictureLabel::entered, this, &TSendSMSForm::Image20MouseMove);
    connect(Image20, &PictureLabel::left, this, &TSendSMSForm::Image20MouseLeave);
    connect(Image2, &PictureLabel::clicked, this, &TSendSMSForm::Image2Click);
    connect(RzButton7, &QPushButton::clicked, this, &TSendSMSForm::RzButton7Click);
    connect(Timer8, &QTimer::timeout, this, &TSendSMSForm::Timer8Timer);
    connect(Timer3, &QTimer::timeout, this, &TSendSMSForm::Timer3Timer);

    // Both fields start red because both are empty.
    setMemoColor(toQColor(kRed));
    setPhoneColor(toQColor(kRed));
    // FormCreate comes last because it starts the balance query and runs CheckControls, which need
    // every widget built above.
    FormCreate();
}

void TSendSMSForm::FormCreate()
{
    m_phoneChanged = false;
    // The version is appended to the " Datelark " caption. Running FormCreate a second time would
    // append it again.
    RzLabel1->setText(RzLabel1->text() + ApplicationInfo::version() + QLatin1Char(' '));
    setWindowTitle(QStringLiteral(" Отправка СМС"));
    loadTemplates();
    Image19Click();
}

void TSendSMSForm::loadTemplates()
{
    // Both the menu and the list are emptied before reloading, so an unreadable file leaves no
    // templates at all.
    TemplateMenu->clear();
    m_templates.clear();
    const TextFileContent file = readTextFile(InstallDir::file(kTemplatesFile));
    if (!file.readable)
        return;
    m_templates = file.lines;
    for (int i = 0; i < m_templates.size(); ++i) {
        // The menu caption is the template's first 16 characters plus " ...". For example, a
        // 40-character template shows its first 16 characters followed by " ...". The item's
        // lambda keeps the index, which MenuItemClick checks against the current list.
        QAction* item = TemplateMenu->addAction(m_templates[i].left(kTemplateCaptionLength) + QStringLiteral(" ..."));
        connect(item, &QAction::triggered, this, [this, i] { MenuItemClick(i); });
    }
}

void TSendSMSForm::setEvent(std::shared_ptr<TReminderEvent> event)
{
    m_event = std::move(event);
    // A value copy of the event at opening time. It is used to find the event again by value and
    // to tell whether the phone number really changed.
    m_eventAtOpen = m_event ? *m_event : TReminderEvent();
    // Clearing the typed number keeps a number typed for an earlier event from being written to
    // this one.
    m_typedPhone.clear();
}

std::shared_ptr<TReminderEvent> TSendSMSForm::eventInStore() const
{
    // First the same object is looked for by pointer.
    for (const TReminderEventPtr& stored : Events.EventsList) {
        if (stored == m_event)
            return stored;
    }
    // Failing that, an entry that IndexOf matches against the opening snapshot is used. If none
    // matches, the result is null.
    const int index = Events.IndexOf(m_eventAtOpen);
    return index < 0 ? nullptr : Events.EventsList[std::size_t(index)];
}

QColor TSendSMSForm::balanceColor() const
{
    return RzPanel36->textColor();
}

void TSendSMSForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only show events raised by the program run the hook, not those the window system sends (such
    // as restoring the window).
    if (!event->spontaneous())
        FormShow();
}

void TSendSMSForm::FormShow()
{
    if (m_showHook)
        m_showHook(m_commandLineMode);
}

void TSendSMSForm::done(int result)
{
    // m_closed makes FormClose run only once, however many times done is reached.
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

void TSendSMSForm::FormClose()
{
    // Only a number that actually reached the event is worth a write: rewriting an unchanged
    // list would only risk overwriting what another program saved meanwhile.
    if (!m_phoneChanged || !m_event || m_typedPhone.isEmpty() || m_typedPhone == m_eventAtOpen.Phone)
        return;
    // An event no longer in the list (deleted meanwhile) has nothing to take the number.
    const TReminderEventPtr stored = eventInStore();
    if (!stored)
        return;
    // The stored entry may be a different object from m_event, so it receives the number here
    // before the list is saved.
    stored->Phone = m_typedPhone;
    saveEventsTellingOutcome(userFile(kEventsFile));
}

void TSendSMSForm::setMemoColor(const QColor& color)
{
    m_memoColor = color;
    RzMemo1Frame->setBorderColor(color);
    setTextColor(RzMemo1, QPalette::Text, color);
}

void TSendSMSForm::setPhoneColor(const QColor& color)
{
    m_phoneColor = color;
    RzEdit1Frame->setBorderColor(color);
    setTextColor(RzEdit1, QPalette::Text, color);
    setTextColor(RzLabel9, QPalette::WindowText, color);
}

void TSendSMSForm::RzMemo1Change()
{
    // filterMessageEdit may call setPlainText, which fires textChanged again. The flag makes that
    // nested call return at once.
    if (m_inMemoChange)
        return;
    m_inMemoChange = true;

    // Quotes and line breaks cannot travel in a request line: they vanish as they are typed.
    const QString clean = filterMessageEdit(RzMemo1);

    const int length = CalculateMesLength(clean, SMSCnt, SMSLth);
    // left is the room remaining in the current segments. For example, with SMSLth 160 and SMSCnt
    // 1, a length of 70 shows "(70/90 симв. 1 СМС)".
    const int left = SMSLth * SMSCnt - length;
    RzGroupBox6->setTitle(QStringLiteral(" Текст сообщения* (") + QString::number(length) + QLatin1Char('/')
                          + QString::number(left) + QStringLiteral(" симв. ") + QString::number(SMSCnt)
                          + QStringLiteral(" СМС): "));
    RzMemo1->setToolTip(clean + QStringLiteral(" ( длина:") + QString::number(length) + QStringLiteral(" симв. ")
                        + QString::number(SMSCnt) + QStringLiteral(" СМС, осталось ") + QString::number(left)
                        + QStringLiteral(" симв. до конца сегмента)"));
    // The trimmed text is what gets sent. Text made only of blanks counts as empty and turns the
    // memo red.
    m_messageText = trimBlanks(clean);
    setMemoColor(toQColor(m_messageText.isEmpty() ? kRed : kGreen));
    m_inMemoChange = false;
    // CheckControls runs after the flag is cleared, so it works on the finished state.
    CheckControls();
}

void TSendSMSForm::RzEdit1Change()
{
    if (m_inPhoneChange)
        return;
    m_inPhoneChange = true;
    // Any edit marks the number as changed. FormClose still writes only a mobile number that
    // differs from the one at opening.
    m_phoneChanged = true;

    const QString digits = filterPhoneEdit(RzEdit1);
    const PhoneKind kind = phoneKind(digits);
    setPhoneColor(showPhoneKind(kind, RzLabel9, Image3));
    // Only a mobile number is written into the event and remembered. An incomplete or other number
    // leaves the last mobile one in place.
    if (kind == PhoneKind::Mobile && m_event) {
        m_event->Phone = digits;
        m_typedPhone = digits;
    }
    // The counter shows how many of 10 digits are still missing: 7 digits give 3, and 11 digits
    // give 0.
    RzLabel9->setText(QString::number(qMax(0, 10 - static_cast<int>(digits.size()))));
    m_recipient = trimBlanks(RzEdit1->text());
    m_inPhoneChange = false;
    CheckControls();
}

void TSendSMSForm::CheckControls()
{
    const bool numberValid = !Image3->isHidden();
    const qint64 balance = accountState().balance;
    // The balance is compared with the number of SMS segments the text takes.
    if (numberValid && SMSCnt > 0 && balance >= SMSCnt) {
        RzButton7->setEnabled(true);
        RzButton7->setTextColor(toQColor(kGreen));
        RzButton7->setText(QStringLiteral("Отправить сообщение"));
        RzButton7->setCursor(Qt::PointingHandCursor);
        return;
    }
    // Later reasons replace earlier ones: a bad number matters more than the balance, the
    // balance more than an empty text.
    QString reason;
    // For example, with an empty text, a zero balance and a valid number, balance < SMSCnt is 0 <
    // 0, which is false, so the caption reads "Текст сообщения пуст".
    if (SMSCnt == 0)
        reason = QStringLiteral("Текст сообщения пуст");
    if (balance < SMSCnt)
        reason = QStringLiteral("Баланс недостаточен для выполнения отправки");
    if (!numberValid)
        reason = QStringLiteral("Адрес отправителя не задан");
    RzButton7->setEnabled(false);
    RzButton7->setTextColor(toQColor(kRed));
    RzButton7->setText(reason);
    RzButton7->setCursor(Qt::ArrowCursor);
}

void TSendSMSForm::MenuItemClick(int index)
{
    if (index < 0 || index >= m_templates.size())
        return;
    // The template is appended to whatever text is already there. The textChanged this fires runs
    // RzMemo1Change, which filters and recounts the text.
    RzMemo1->setPlainText(RzMemo1->toPlainText() + m_templates[index]);
    RzMemo1->moveCursor(QTextCursor::End);
}

void TSendSMSForm::Image19Click()
{
    // A non-empty result lists missing libraries. It is shown and no query is started.
    const QString missing = CheckDlls();
    if (!missing.isEmpty()) {
        MMessageBox(2, 0, missing);
        return;
    }
    // Only one balance query runs at a time. A click during a query only re-checks the controls.
    if (!m_balancePoll->isRunning()) {
        m_frames.reset();
        m_balancePoll->start();
        m_balance.start([] {
            AccountAnswer answer = QueryAccountCs1(kReminderWindowVersion);
            return Outcome<AccountAnswer>{answer.code, answer};
        });
    }
    CheckControls();
}

void TSendSMSForm::Timer8Timer()
{
    // Each tick shows the next frame of the refresh animation until the query finishes.
    Image19->setPicture(refreshFrame(m_frames.next()));
    const int code = m_balance.code();
    if (m_balancePoll->tick(code, m_balance.inFlightCode()) == PollTimer::Tick::Finished) {
        // A failed answer may still carry the values read before the failure.
        if (const std::optional<AccountAnswer> answer = m_balance.takeResult())
            applyAccountAnswer(*answer, accountState());
        // Only code 1 shows the balance. Any other code shows the no-balance text and colour.
        if (code == 1) {
            const int balance = accountState().balance;
            RzPanel36->setText(balanceText(balance));
            // The qualified name calls the free function; the member balanceColor would only
            // return the panel's current colour.
            RzPanel36->setTextColor(datelark::balanceColor(balance));
        } else {
            RzPanel36->setText(kNoBalanceText);
            RzPanel36->setTextColor(noBalanceColor());
        }
        // The idle frame 0 is restored after the animation.
        Image19->setPicture(refreshFrame(0));
    }
    CheckControls();
}

void TSendSMSForm::Image20Click()
{
    // The invoice form runs modally, filled with the price and email from the account state.
    TGetInvoiceForm invoice(this);
    invoice.Price = accountState().price;
    invoice.Email = accountState().email;
    invoice.exec();
}

void TSendSMSForm::Image20MouseMove()
{
    Image20->setPicture(topUpPicture(true));
}

void TSendSMSForm::Image20MouseLeave()
{
    Image20->setPicture(topUpPicture(false));
}

void TSendSMSForm::Image2Click()
{
    ProgramStarter::instance().startProgram(InstallDir::file(kControlCenterProgram), {});
}

void TSendSMSForm::RzButton7Click()
{
    // Each line is "colour=text" markup for the message box. Line breaks are filtered out of the
    // message text, so the message stays a single paragraph, and any "=" inside it stays in the
    // text.
    const QString question = QStringLiteral("0=Выполнить отправку сообщения?\n0=Текст:\n$000E9A0E=") + m_messageText
                             + QStringLiteral("\n0=Длина текста в СМС: ") + QString::number(SMSCnt);
    // Any answer other than 0 leaves without sending.
    if (MMessageBox(1, 1, question) != 0)
        return;
    // The lambda captures its own copy of the message, so the background job does not read the
    // form's fields.
    const SmsMessage message = adHocSms(m_recipient, m_messageText, SMSCnt);
    m_sendPoll->start();
    m_send.start([message] { return Outcome<int>{SendSms(message), 0}; });
}

void TSendSMSForm::Timer3Timer()
{
    const int code = m_send.code();
    // Every tick before the finish returns here without doing anything.
    if (m_sendPoll->tick(code, m_send.inFlightCode()) != PollTimer::Tick::Finished)
        return;
    if (code == 1) {
        MMessageBox(0, 0,
                    QStringLiteral("$0=Отправка сообщений выполнена:\n$000E9A0E=   отправок: ") + QStringLiteral("1")
                        + QStringLiteral("\n0=   протарифицированно СМС: ") + QString::number(SMSCnt)
                        + QStringLiteral(".\n"));
        // After a successful send, the balance is queried again to show the charge.
        Image19Click();
    } else {
        MMessageBox(2, 0, QStringLiteral("255=Извините, произошла ошибка при отправке сообщений"));
    }
    // The dialog closes after either outcome. Closing reaches done, which gives FormClose its
    // chance to save a typed number.
    close();
}
