#pragma once

#include <cstddef>
#include <cstdint>

// What one account, one phone and one client address may do, so that the service can neither be
// run up to absurd sums nor used to send texts to strangers.
namespace datelark::web {

struct AccountLimits {
    std::int64_t maxInvoiceSms = 100'000;   // SMS one invoice may order
    std::int64_t maxBalanceSms = 1'000'000; // a payment that would go above it is not credited
    // Confirmation-code SMS in any hour, counted per account and, across accounts, per phone.
    std::int64_t codesPerHour = 5;
    // Accounts a client address may make in any minute; beyond it the client is told to wait.
    std::size_t newAccountsPerMinute = 60;
};

} // namespace datelark::web
