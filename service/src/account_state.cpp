/*
 * Provides the single shared account state, made on first use, and the phone check.
 */
#include "service/account_state.h"

namespace datelark {

AccountState& accountState()
{
    static AccountState state;
    return state;
}

bool isPhoneSetUp(const QString& confirmedPhone)
{
    return confirmedPhone.startsWith(u'9');
}

}  // namespace datelark
