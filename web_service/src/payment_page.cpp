/*
 * Builds the HTML of the invoice payment page. htmlEscape guards text that goes into markup, and
 * renderInvoicePage lays out the SMS count, the amount, the paid state and a notice chosen by the
 * caller. page wraps any body in the shared head and style. The pay form appears only for unpaid
 * invoices and posts back to the payment path, carrying the token both in the query string and in
 * a hidden field.
 */
#include "web_service/payment_page.h"

#include "web_service/field_rules.h"

namespace datelark::web {
namespace {

std::string page(const std::string& title, const std::string& body)
{
    // Only the title is escaped here. body is inserted as given, so callers must pass markup they
    // have built and escaped themselves.
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscape(title)
        + "</title>\n<style>body{font-family:Verdana,sans-serif;margin:2em;background:#fffbe9}"
          "table{border-collapse:collapse}td{padding:4px 12px}"
          ".paid{color:#2a7a2a}.notice{font-weight:bold}</style>\n</head>\n<body>\n"
        + body + "</body>\n</html>\n";
}

} // namespace

std::string htmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Quotes of both kinds are escaped, so the result fits attribute values in either quoting
        // as well as element text.
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string renderInvoicePage(const Invoice& invoice, PaymentNotice notice, std::int64_t balanceCap)
{
    // The heading and title show invoice.number. The token appears only inside the form below.
    const std::string number = std::to_string(invoice.number);
    std::string body = "<h1>Оплата счета № " + number + "</h1>\n";
    switch (notice) {
    case PaymentNotice::JustPaid:
        body += "<p class=\"notice paid\">Оплата принята. СМС зачислены на баланс.</p>\n";
        break;
    case PaymentNotice::AlreadyPaid:
        body += "<p class=\"notice\">Этот счет уже оплачен, повторная оплата не проводится.</p>\n";
        break;
    case PaymentNotice::OverBalanceCap:
        body += "<p class=\"notice\">Оплата не проведена: баланс не может превышать " + std::to_string(balanceCap)
            + " СМС. Счет можно оплатить, когда СМС будут израсходованы.</p>\n";
        break;
    case PaymentNotice::None:
        break;
    }
    body += "<table>\n<tr><td>Количество СМС:</td><td id=\"sms-count\">" + std::to_string(invoice.smsCount)
        + "</td></tr>\n<tr><td>Сумма к оплате:</td><td id=\"amount\">" + formatMoneyRussian(invoice.amount)
        + " руб.</td></tr>\n";
    body += "<tr><td>Состояние:</td><td id=\"state\">" + std::string(invoice.paidAt ? "оплачен" : "ожидает оплаты")
        + "</td></tr>\n</table>\n";
    if (!invoice.paidAt) {
        // Escaped once and used twice: in the action's query string and in the hidden num field.
        const std::string token = htmlEscape(invoice.token);
        body += "<form method=\"post\" action=\"" + std::string(kPaymentPath) + "?num=" + token
            + "\">\n<input type=\"hidden\" name=\"num\" value=\"" + token
            + "\">\n<p>Это учебная страница оплаты: деньги не списываются.</p>\n"
              "<button type=\"submit\" name=\"pay\" value=\"1\">Оплатить</button>\n</form>\n";
    }
    return page("Оплата счета № " + number, body);
}

std::string renderUnknownInvoicePage()
{
    return page("Счет не найден", "<h1>Счет не найден</h1>\n<p>Счета с таким номером нет. Проверьте ссылку "
                                  "или закажите новый счет в программе.</p>\n");
}

} // namespace datelark::web
