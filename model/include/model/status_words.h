#pragma once

#include <QString>

namespace datelark {

// The words an SMS reminder status holds.
inline const QString kStatusQueued = QStringLiteral("В очереди");
inline const QString kStatusSent = QStringLiteral("Отправлено");
inline const QString kStatusDelivered = QStringLiteral("Доставлено");
inline const QString kStatusError = QStringLiteral("Ошибка");
inline const QString kStatusExpired = QStringLiteral("Просрочено");
inline const QString kStatusRejected = QStringLiteral("Отклонено");

// -1 none, 0 queued, 1 sent or delivered, 2 failed, expired or rejected, 3 anything else.
int statusImageIndex(const QString& status);

}  // namespace datelark
