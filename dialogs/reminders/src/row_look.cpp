/*
 * Decides how an event row looks. It builds the date label and its colour from the days left, maps
 * status indices to pictures and hint texts, and provides row styles for the reminder window, the
 * tray notifier and the gadget. Styles and hint sets are function-local statics, built on first
 * use and shared afterwards. The gadget style also sizes a row to the length of its description.
 */
#include "reminders/row_look.h"

#include "model/events.h"

namespace datelark {

QString dateLabelText(const TReminderEvent& event)
{
    if (event.EventDate.isEmpty())
        return {};
    // A missed event counts the days since it, with a real minus sign.
    const QString offset = event.DayBefore < 0 ? QChar(0x2212) + QString::number(-qint64(event.DayBefore))
                                               : u'+' + QString::number(event.DayBefore);
    // Keeps the first five characters of the date, e.g. a date beginning "25.12" with DayBefore -2
    // gives "25.12 (−2) ".
    return event.EventDate.left(5) + QStringLiteral(" (") + offset + QStringLiteral(") ");
}

std::uint32_t dateLabelColor(int daysLeft)
{
    // Below 0 is missed; 0–1, 2–4, 5–7 and 8 or more days each get their own colour, e.g. daysLeft
    // 4 takes the third branch and 2 the same one.
    if (daysLeft < 0)
        return kMissedDateColor;
    if (daysLeft < 2)
        return 0x00D7D7FF;
    if (daysLeft <= 4)
        return 0x0080FFFF;
    if (daysLeft <= 7)
        return 0x00C0DCC0;
    return 0x00DFBDA8;
}

int statusPictureIndex(int statusIndex)
{
    // Status index 3 has a picture of its own after the four of the other indices.
    return statusIndex + 5;
}

const StatusHints& StatusHints::reminderWindow()
{
    static const StatusHints hints{
        QStringLiteral("СМС оповещение не запланировано. Запланировать?"),
        QStringLiteral("СМС оповещение запланировано. Отменить?"),
        QStringLiteral("СМС о событии Вам отправлено. Запланировать следующее оповещение?"),
        kHintSmsNotSetUp,
        QStringLiteral("СМС о событии Вам отправлено. Запланировать следующее оповещение?"),
    };
    return hints;
}

const StatusHints& StatusHints::gadget()
{
    static const StatusHints hints{
        QStringLiteral("СМС не запланировано. Запланировать?"),
        QStringLiteral("СМС оповещение запланировано. Отменить?"),
        QStringLiteral("СМС Вам отправлено. Запланировать следующее?"),
        kHintSmsNotSetUp,
        QStringLiteral("СМС о Вам отправлено. Запланировать следующее?"),
    };
    return hints;
}

// Only -1, 0 and 1 have hints; any other index, 2 included, gives an empty string.
QString StatusHints::forStatus(int statusIndex) const
{
    switch (statusIndex) {
    case -1:
        return none;
    case 0:
        return queued;
    case 1:
        return sent;
    default:
        return {};
    }
}

QString StatusHints::afterClick(int statusIndex) const
{
    // Status 1 right after a click gets its own text; every other index falls back to forStatus.
    return statusIndex == 1 ? sentAfterClick : forStatus(statusIndex);
}

QString statusPictureHint(int statusIndex)
{
    return StatusHints::reminderWindow().forStatus(statusIndex);
}

const RowStyle& RowStyle::reminderWindow()
{
    // The reminder window uses RowStyle's defaults unchanged.
    static const RowStyle style;
    return style;
}

const RowStyle& RowStyle::trayNotifier()
{
    static const RowStyle style = [] {
        RowStyle s;
        // Same as the defaults but with a smaller description font.
        s.descriptionPointSize = 9;
        return s;
    }();
    return style;
}

const RowStyle& RowStyle::gadget()
{
    static const RowStyle style = [] {
        RowStyle s;
        s.leftBlockWidth = 80;
        s.rowPointSize = 8;
        s.descriptionPointSize = 8;
        s.spacing = 3;
        s.frame = look::Panel::Border::FlatRounded;
        s.descriptionBlockChars = 30;
        s.descriptionBlockHeight = 22;
        s.picturePlaces = {QPoint(2, 3), QPoint(17, 1), QPoint(37, 2), QPoint(58, 2)};
        // The gadget carries its own hint set, so its pictures show the shorter texts.
        s.hints = StatusHints::gadget();
        return s;
    }();
    return style;
}

int RowStyle::heightFor(const QString& description) const
{
    // A zero or negative block size means a fixed height; of the styles here only the gadget sets
    // one.
    if (descriptionBlockChars <= 0)
        return height;
    // Rounds up whole blocks: 65 characters at 30 per block make 3 blocks, so the height is the
    // larger of height and 3 × 22 = 66.
    const int blocks = int((description.size() + descriptionBlockChars - 1) / descriptionBlockChars);
    return qMax(height, blocks * descriptionBlockHeight);
}

}  // namespace datelark
