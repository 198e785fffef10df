/*
 * A dialog for topping up the SMS balance. The user picks one of three packages of 50, 100 or 200
 * SMS, whose labels show Price per SMS and the total each time the dialog is shown. Picking a
 * package stores SmsCount and Amount and enables Готово, and clicking it starts the invoice work
 * and the poll. On each Timer5 timeout the poll is ticked: the wait cursor shows while the work is
 * under way. When it finishes, the dialog either reports an error or opens the payment page for
 * the returned invoice number and closes.
 */
#include "dialogs/get_invoice_form.h"

#include "dialogs/address_open.h"
#include "dialogs/application_info.h"
#include "dialogs/dialog_text.h"
#include "dialogs/message_box.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "platform/program_starter.h"
#include "service/invoice.h"
#include "service/workers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace datelark;
using namespace datelark::look;

namespace {

constexpr int kPollInterval = 100;
// Holds each package's SMS count; FormShow and RzRadioButton1Click both read it.
const char* const kTagProperty = "Tag";

QRadioButton* makePackage(QWidget* parent, const char* name, int tag)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty(kTagProperty, tag);
    button->setFont(faceFont(Face::Verdana, 8));
    return button;
}

FlatButton* makeFooterButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new FlatButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(faceFont(Face::Verdana, 10, true));
    button->setTextColor(toQColor(kBlack));
    button->setMinimumWidth(110);
    button->setFixedHeight(26);
    return button;
}

}  // namespace

TGetInvoiceForm::TGetInvoiceForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("GetInvoiceForm"));
    setFont(faceFont(Face::Tahoma, 8));
    setFixedSize(372, 286);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    LeftStrip = new SideStrip(QStringLiteral("Datelark Control Center"), false, this);
    root->addWidget(LeftStrip);

    auto* body = new Panel(this);
    body->setObjectName(QStringLiteral("Body"));
    body->setBorder(Panel::Border::Lowered);
    root->addWidget(body, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(6);

    auto* intro = new QLabel(QStringLiteral("Для пополнения баланса необходимо выбрать приобретаемое количество СМС. "), body);
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);

    auto* redirectRow = new QHBoxLayout;
    auto* redirect = new QLabel(
        QStringLiteral("Далее,  для проведения оплаты Вы будете перенаправлены на веб-страницу платежного агрегатора OnPay"),
        body);
    redirect->setWordWrap(true);
    redirect->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    redirectRow->addWidget(redirect, 1);
    // The payment aggregator's logo only shows whom the payment goes through: a picture, not a
    // button.
    Image1 = new PictureLabel(paymentLogo(), body);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setClickable(false);
    Image1->setToolTip(QStringLiteral("Платежный агрегатор OnPay"));
    Image1->setAccessibleName(Image1->toolTip());
    redirectRow->addWidget(Image1);
    column->addLayout(redirectRow);

    auto* packages = new GroupBox(QStringLiteral(" Количество СМС:  "), body);
    packages->setObjectName(QStringLiteral("RzGroupBox2"));
    auto* packageColumn = new QVBoxLayout(packages);
    RzRadioButton1 = makePackage(packages, "RzRadioButton1", 50);
    RzRadioButton2 = makePackage(packages, "RzRadioButton2", 100);
    RzRadioButton3 = makePackage(packages, "RzRadioButton3", 200);
    for (QRadioButton* button : {RzRadioButton1, RzRadioButton2, RzRadioButton3}) {
        packageColumn->addWidget(button);
        // The toggle, not the click: assistive tools and the arrow keys check a package without one.
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            // Only the button turning on counts; the one turning off in the same group is ignored.
            if (on)
                RzRadioButton1Click(button);
        });
    }
    column->addWidget(packages, 1);

    RzGroupBox1 = new FooterStrip(body);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    RzLabel1 = RzGroupBox1->caption();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzButton2 = makeFooterButton(RzGroupBox1, "RzButton2", QStringLiteral("Отмена"));
    RzButton1 = makeFooterButton(RzGroupBox1, "RzButton1", QStringLiteral("Готово"));
    // Готово stays disabled until a package is checked, so SmsCount and Amount are set before an
    // order can start.
    RzButton1->setEnabled(false);
    RzGroupBox1->buttonRow()->addWidget(RzButton2);
    RzGroupBox1->buttonRow()->addWidget(RzButton1);
    column->addWidget(RzGroupBox1);

    connect(RzButton1, &QPushButton::clicked, this, &TGetInvoiceForm::RzButton1Click);
    connect(RzButton2, &QPushButton::clicked, this, &TGetInvoiceForm::RzButton2Click);

    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    // Timer5Timer reads this poll's ticks, so it must exist before the timeout is connected.
    m_poll = std::make_unique<PollTimer>(Timer5, kPollInterval, kNoTickLimit);
    connect(Timer5, &QTimer::timeout, this, &TGetInvoiceForm::Timer5Timer);

    // FormCreate appends the version to this caption, so the text must be set first: " Datelark "
    // becomes " Datelark <version> ".
    RzLabel1->setText(QStringLiteral(" Datelark "));
    FormCreate();
}

TGetInvoiceForm::~TGetInvoiceForm()
{
    // Closed while an order was still running: the hourglass must not outlive the dialog.
    restoreCursor();
}

void TGetInvoiceForm::FormCreate()
{
    setWindowTitle(QStringLiteral(" Пополнение баланса"));
    RzLabel1->setText(RzLabel1->text() + QLatin1Char(' ') + ApplicationInfo::version() + QLatin1Char(' '));
}

void TGetInvoiceForm::configureForControlCenter(const QString& productName, const QString& version)
{
    // Replaces the whole caption, including the version FormCreate appended.
    RzLabel1->setText(QLatin1Char(' ') + productName + QLatin1Char(' ') + version + QLatin1Char(' '));
    setWindowTitle(QStringLiteral(" DLK\u0421\u0421 :: Пополнение баланса"));
    RzButton1->setFont(faceFont(Face::Verdana, 10));
    RzButton2->setFont(faceFont(Face::Verdana, 10));
}

void TGetInvoiceForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimised; only shows
    // the program causes rebuild the labels.
    if (!event->spontaneous())
        FormShow();
}

void TGetInvoiceForm::FormShow()
{
    for (QRadioButton* button : {RzRadioButton1, RzRadioButton2, RzRadioButton3}) {
        const int tag = button->property(kTagProperty).toInt();
        // Built at each show so a Price set after construction is used, e.g. tag 100 and Price 1.5
        // give "100 СМС по 1,5 руб., итого: 150 руб.".
        button->setText(QString::number(tag) + QStringLiteral(" СМС по ") + russianNumber(Price)
                        + QStringLiteral(" руб., итого: ") + russianNumber(tag * Price) + QStringLiteral(" руб."));
    }
}

void TGetInvoiceForm::RzRadioButton1Click(QRadioButton* Sender)
{
    if (!Sender || !Sender->isChecked())
        return;
    SmsCount = Sender->property(kTagProperty).toInt();
    // Amount is recomputed from the current Price at each pick.
    Amount = SmsCount * Price;
    RzButton1->setEnabled(true);
}

void TGetInvoiceForm::RzButton1Click()
{
    const double amount = Amount;
    const int smsCount = SmsCount;
    const QString email = Email;
    m_poll->start();
    m_invoice.start(invoiceWork(amount, smsCount, email));
}

void TGetInvoiceForm::RzButton2Click()
{
    close();
}

void TGetInvoiceForm::Timer5Timer()
{
    const int result = m_invoice.code();
    const PollTimer::Tick tick = m_poll->tick(result, m_invoice.inFlightCode());
    if (tick == PollTimer::Tick::Waiting) {
        // The flag makes the override go on once, so a single restoreCursor undoes it.
        if (!m_waitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitCursor = true;
        }
        return;
    }
    // A tick that is neither Waiting nor Finished does nothing.
    if (tick != PollTimer::Tick::Finished)
        return;
    restoreCursor();
    const std::optional<QString> number = m_invoice.takeResult();
    // A non-positive code, no result or an empty number all count as failure; the result is taken
    // before the check, so it is consumed either way.
    if (result <= 0 || !number || number->isEmpty()) {
        MMessageBox(2, 0, QStringLiteral("255=Извините, произошла ошибка при заказе счета и оплате"));
        return;
    }
    m_invoiceNumber = *number;
    // Without a browser the user is given the page's address; the order exists in the service.
    openAddress(paymentPageUrl(m_invoiceNumber));
    close();
}

void TGetInvoiceForm::restoreCursor()
{
    // Only an override this form set is undone, so repeated calls do nothing more.
    if (!m_waitCursor)
        return;
    QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}
