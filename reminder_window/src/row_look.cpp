/*
 * Derives what an event's reminder row shows: the date label text and colour, and the status
 * picture's hint and icon index.
 */
#include "reminder_window/row_look.h"

#include "model/events.h"

namespace datelark {

QString dateLabelText(const TReminderEvent& event)
{
    if (event.EventDate.isEmpty())
        return {};
    // For example, "25.12.2016" with DayBefore 3 gives "25.12 (+3) ".
    return event.EventDate.left(5) + QStringLiteral(" (+") + QString::number(event.DayBefore) + QStringLiteral(") ");
}

std::uint32_t dateLabelColor(int daysLeft)
{
    // For example, 3 days left falls in the second range and gives 0x0080FFFF.
    if (daysLeft < 2)
        return 0x00D7D7FF;
    if (daysLeft <= 4)
        return 0x0080FFFF;
    if (daysLeft <= 7)
        return 0x00C0DCC0;
    return 0x00DFBDA8;
}

QString statusPictureHint(int statusIndex)
{
    switch (statusIndex) {
    case -1:
        return QStringLiteral("СМС оповещение не запланированно. Запланировать?");
    case 0:
        return QStringLiteral("СМС оповещение запланированно. Отменить?");
    case 1:
        return QStringLiteral("СМС о событии Вам отправлено. Запланировать следующее оповещение?");
    default:
        return {};
    }
}

int statusPictureIndex(int statusIndex)
{
    // Status index 3 has a picture of its own after the four of the other indices.
    return statusIndex + 5;
}

}  // namespace datelark
