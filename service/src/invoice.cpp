#include "service/invoice.h"

#include "service/client_identity.h"
#include "service/service_address.h"
#include "service/service_paths.h"

namespace datelark {

ServiceRequest invoiceRequest(const QString& hid, double amount, int smsCount, const QString& email)
{
    QString lines = requestLines({{QStringLiteral("hid"), hid},
                                  {QStringLiteral("login"), {}},
                                  {QStringLiteral("passwd"), {}},
                                  {QStringLiteral("summ"), formatMoney(amount)},
                                  {QStringLiteral("smscnt"), QString::number(smsCount)},
                                  {QStringLiteral("email"), email}});
    lines.replace(u'"', u'`');
    lines.replace(u'\'', u'`');
    return {lines, serviceUrl(HostForm::Bare, kSendInvoicePath)};
}

int parseInvoiceAnswer(const QString& answer)
{
    qsizetype start = 0;
    while (start < answer.size() && answer[start] == u' ')
        ++start;
    qsizetype digits = start;
    if (digits < answer.size() && (answer[digits] == u'+' || answer[digits] == u'-'))
        ++digits;
    if (digits == answer.size())
        return -1;
    for (qsizetype i = digits; i < answer.size(); ++i) {
        if (answer[i] < u'0' || answer[i] > u'9')
            return -1;
    }
    bool ok = false;
    const int number = QStringView(answer).mid(start).toInt(&ok, 10);
    return ok && number >= 1 ? number : -1;
}

QString paymentPageUrl(int invoiceNumber)
{
    return serviceUrl(HostForm::Bare, kPaymentPagePath + QString::number(invoiceNumber));
}

}  // namespace datelark

int SendInvoice(double amount, int smsCount, const QString& email)
{
    using namespace datelark;
    return parseInvoiceAnswer(sendRequest(invoiceRequest(GetHid(), amount, smsCount, email)));
}
