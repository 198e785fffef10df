#pragma once

#include <cstdint>
#include <string>

#include "web_service/service_database.h"

// The simulated payment aggregator's pages, in UTF-8 Russian. The invoice page is addressed by the
// invoice's token and carries a form that posts back to the same address to confirm the payment;
// it shows what is ordered and its state, nothing of the account.
namespace datelark::web {

inline constexpr const char* kPaymentPath = "/payment/onpay/index4.php";

enum class PaymentNotice { None, JustPaid, AlreadyPaid, OverBalanceCap };

// balanceCap: the figure the OverBalanceCap notice names.
std::string renderInvoicePage(const Invoice& invoice, PaymentNotice notice, std::int64_t balanceCap = 0);
std::string renderUnknownInvoicePage();

// Escapes text for HTML element content and attribute values.
std::string htmlEscape(const std::string& text);

} // namespace datelark::web
