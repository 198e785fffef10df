#pragma once

#include <QColor>
#include <QString>

namespace datelark {

// The balance field of the Send SMS dialog and the Control Center's SMS page after an account
// answer: the balance in SMS, red at 0, orange from 1 to 9, green from 10 (a balance of exactly 10
// is green, with the larger ones). Without an answer the field shows "--" in red.
QString balanceText(qint64 balance);
QColor balanceColor(qint64 balance);
inline const QString kNoBalanceText = QStringLiteral("--");
QColor noBalanceColor();

}  // namespace datelark
