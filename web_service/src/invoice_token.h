#pragma once

#include <optional>
#include <string>
#include <string_view>

// The payment page is addressed by a token nobody can guess, not by the invoice's running number:
// whoever knows the address can see and pay the invoice. The clients read it as the invoice
// "number", so it is written in decimal digits.
namespace datelark::web {

// 128 bits from the system's cryptographic source, in decimal (up to 39 digits, never "0").
// Nothing when the system gives no random bytes.
std::optional<std::string> newInvoiceToken();

// What the page accepts as a token: 1 to 64 decimal digits.
bool looksLikeInvoiceToken(std::string_view text);

} // namespace datelark::web
