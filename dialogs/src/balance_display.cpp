/*
 * Formats an SMS balance as text and picks its colour: red at zero or below, orange from 1 to 9,
 * green from 10 upward.
 */
#include "dialogs/balance_display.h"

#include "look/colors.h"

namespace datelark {

QString balanceText(qint64 balance)
{
    return QString::number(balance) + QStringLiteral(" СМС");
}

QColor balanceColor(qint64 balance)
{
    if (balance <= 0)
        return look::toQColor(look::kRed);
    if (balance < 10)
        return look::toQColor(look::kBalanceOrange);
    return look::toQColor(look::kGreen);
}

QColor noBalanceColor()
{
    return look::toQColor(look::kRed);
}

}  // namespace datelark
