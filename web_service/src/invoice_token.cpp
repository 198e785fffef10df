/*
 * Makes invoice tokens from 16 bytes of the kernel's getrandom and checks text that claims to be
 * one. The check is independent of the maker: it accepts any run of 1 to 64 digits, not only
 * values that newInvoiceToken could produce.
 */
#include "invoice_token.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace datelark::web {

std::optional<std::string> newInvoiceToken()
{
    unsigned __int128 value = 0;
    // A draw that comes out all zero bytes is drawn again, so the decimal loop below always yields
    // at least one digit.
    while (value == 0) {
        unsigned char bytes[16];
        std::size_t got = 0;
        while (got < sizeof bytes) {
            const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            got += std::size_t(n);
        }
        for (const unsigned char byte : bytes)
            value = (value << 8) | byte;
    }
    std::string digits;
    while (value > 0) {
        // Digits come out least significant first, which is why the string is reversed once the
        // value reaches zero.
        digits += char('0' + int(value % 10));
        value /= 10;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

bool looksLikeInvoiceToken(std::string_view text)
{
    return !text.empty() && text.size() <= 64
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace datelark::web
