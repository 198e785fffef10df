/*
 * Builds the invoice request for the bare host, reads the answer as an invoice number, and forms
 * the payment page address from that number. SendInvoice sends and reads in one blocking call.
 */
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
    // Every double or single quote in any field, the email for one, becomes a backtick before
    // sending.
    lines.replace(u'"', u'`');
    lines.replace(u'\'', u'`');
    return {lines, serviceUrl(HostForm::Bare, kSendInvoicePath)};
}

QString parseInvoiceAnswer(const QString& answer)
{
    // The answer may have leading spaces and one "+", then only digits to the end; leading zeros
    // are dropped. For example, "  +0042" gives "42", while "0", "12a" or a trailing space give
    // empty.
    constexpr qsizetype kMaxDigits = 64;
    qsizetype start = 0;
    while (start < answer.size() && answer[start] == u' ')
        ++start;
    if (start < answer.size() && answer[start] == u'+')
        ++start;
    if (start == answer.size())
        return {};
    for (qsizetype i = start; i < answer.size(); ++i) {
        if (answer[i] < u'0' || answer[i] > u'9')
            return {};
    }
    while (start < answer.size() && answer[start] == u'0')
        ++start;
    const qsizetype digits = answer.size() - start;
    // An all-zero number, or one longer than 64 digits, counts as no invoice.
    if (digits == 0 || digits > kMaxDigits)
        return {};
    return answer.mid(start);
}

QString paymentPageUrl(const QString& invoiceNumber)
{
    // The number follows "num=" directly; when it comes from parseInvoiceAnswer it holds only
    // digits.
    return serviceUrl(HostForm::Bare, kPaymentPagePath + invoiceNumber);
}

}  // namespace datelark

QString SendInvoice(double amount, int smsCount, const QString& email)
{
    using namespace datelark;
    return parseInvoiceAnswer(sendRequest(invoiceRequest(GetHid(), amount, smsCount, email)));
}
