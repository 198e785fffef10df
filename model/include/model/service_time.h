#pragma once

#include <QDateTime>
#include <QString>

namespace datelark {

// Service time is UTC+3. Date-times are written as "DD.MM.YYYY H:MM:SS", or the date alone when
// the time is exactly midnight.
QString ToServiceTime(const QString& t);
QString ToServiceDateText(const QString& s);

QString formatLocalDateTime(const QDateTime& wallClock);
QDateTime readLocalDateTime(const QString& text);

}  // namespace datelark
