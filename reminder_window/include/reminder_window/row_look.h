#pragma once

#include <QString>
#include <cstdint>

class TReminderEvent;

namespace datelark {

// What a row of the reminder window shows for its event.

// "DD.MM (+N) ", the whole date text when it is shorter; empty for an event without a date.
QString dateLabelText(const TReminderEvent& event);
// Background of the date label by days left, in the 0x00BBGGRR encoding: pink below 2, light
// yellow 2 to 4, light green 5 to 7, light blue above 7.
std::uint32_t dateLabelColor(int daysLeft);

// Hint of the SMS status picture by status index; empty for the indices that keep their hint.
QString statusPictureHint(int statusIndex);
inline const QString kHintSmsNotSetUp = QStringLiteral("СМС оповещение не настроено. Настроить?");

// Index of the status picture in the action icon list.
int statusPictureIndex(int statusIndex);

}  // namespace datelark
