#pragma once

#include "service/background_request.h"
#include "service/poll_timer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QRadioButton;
class QTimer;

namespace datelark::look {
class FlatButton;
class FooterStrip;
class PictureLabel;
class SideStrip;
}  // namespace datelark::look

// The balance top-up dialog: the user picks 50, 100 or 200 SMS, the service makes an invoice for
// them and the payment page of that invoice opens in the browser. Opened modally with Price set.
class TGetInvoiceForm final : public QDialog {
    Q_OBJECT
public:
    explicit TGetInvoiceForm(QWidget* parent = nullptr);
    ~TGetInvoiceForm() override;

    // Rubles per SMS from the opener's last account answer; 0 when none is known.
    double Price = 0;
    // Sent with the order: empty from the Control Center, the last account e-mail from the
    // reminder window program.
    QString Email;

    // The order of the picked package.
    int SmsCount = 0;
    double Amount = 0;

    datelark::look::SideStrip* LeftStrip = nullptr;
    datelark::look::PictureLabel* Image1 = nullptr;  // the payment logo
    QRadioButton* RzRadioButton1 = nullptr;
    QRadioButton* RzRadioButton2 = nullptr;
    QRadioButton* RzRadioButton3 = nullptr;
    datelark::look::FooterStrip* RzGroupBox1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    datelark::look::FlatButton* RzButton1 = nullptr;  // "Готово"
    datelark::look::FlatButton* RzButton2 = nullptr;  // "Отмена"
    QTimer* Timer5 = nullptr;

    // The Control Center's variant: its product name and version in the footer, its caption.
    void configureForControlCenter(const QString& productName, const QString& version);

    // The invoice result the poll watches: 0 waiting, 1 ordered, or -1; and the number of the
    // invoice last ordered (its digits: the service may give a long unguessable one).
    int invoiceResult() const { return m_invoice.code(); }
    QString invoiceNumber() const { return m_invoiceNumber; }
    bool waitCursorShown() const { return m_waitCursor; }

public slots:
    void FormCreate();
    void FormShow();
    void RzRadioButton1Click(QRadioButton* Sender);
    void RzButton1Click();
    void RzButton2Click();
    void Timer5Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restoreCursor();

    datelark::BackgroundRequest<QString> m_invoice{0, -1};
    QString m_invoiceNumber;
    std::unique_ptr<datelark::PollTimer> m_poll;
    bool m_waitCursor = false;  // the timer's tag: the hourglass is up
};
