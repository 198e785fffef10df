#pragma once

#include <string>

#include "web_service/service_database.h"

// The simulated payment aggregator's pages, in UTF-8 Russian. The invoice page carries a form that
// posts back to the same address to confirm the payment.
namespace datelark::web {

inline constexpr const char* kPaymentPath = "/payment/onpay/index4.php";

enum class PaymentNotice { None, JustPaid, AlreadyPaid };

std::string renderInvoicePage(const Invoice& invoice, PaymentNotice notice);
std::string renderUnknownInvoicePage();

// Escapes text for HTML element content and attribute values.
std::string htmlEscape(const std::string& text);

} // namespace datelark::web
