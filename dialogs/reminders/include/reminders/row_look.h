#pragma once

#include "look/panel.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>

class TReminderEvent;

namespace datelark {

// What an event row shows for its event, and how the three programs that list the actual events
// (the reminder window, the tray notifier and the desktop gadget) differ in it.

// "DD.MM (+N) ", the whole date text when it is shorter; empty for an event without a date. A
// missed event (days left below 0) reads "DD.MM (−N) ".
QString dateLabelText(const TReminderEvent& event);
// Background of the date label by days left, in the 0x00BBGGRR encoding: grey for a missed event,
// pink below 2, light yellow 2 to 4, light green 5 to 7, light blue above 7.
std::uint32_t dateLabelColor(int daysLeft);
inline constexpr std::uint32_t kMissedDateColor = 0x00D0D0D0;

// Index of the status picture in the action icon list.
int statusPictureIndex(int statusIndex);

// The hints of the SMS status picture. The reminder window and the tray notifier share one set;
// the gadget words them more briefly.
struct StatusHints {
    QString none;      // status index -1
    QString queued;    // 0
    QString sent;      // 1
    QString notSetUp;  // no confirmed phone; also the hint a new row starts with
    // The hint for status index 1 right after the picture was used (the gadget words it differently).
    QString sentAfterClick;

    static const StatusHints& reminderWindow();
    static const StatusHints& gadget();

    // Hint by status index; empty for the indices that keep the hint they have (2, 3).
    QString forStatus(int statusIndex) const;
    QString afterClick(int statusIndex) const;
};

inline const QString kHintSmsNotSetUp = QStringLiteral("СМС оповещение не настроено. Настроить?");

// Hint by status index with the reminder window's texts.
QString statusPictureHint(int statusIndex);

// Geometry and fonts of a row.
struct RowStyle {
    int height = 50;              // the row's height, also the least height of a grown row
    int leftBlockWidth = 100;     // date label and icon strip
    int dateLabelHeight = 22;
    int rowPointSize = 10;        // bold
    int descriptionPointSize = 10;  // bold
    int spacing = 4;              // between the left block and the description
    look::Panel::Border frame = look::Panel::Border::Grooved;  // of the row and the date label
    // Rows grow by descriptionBlockHeight pixels per started block of descriptionBlockChars
    // characters when that is more than height; 0 keeps every row at height.
    int descriptionBlockChars = 0;
    int descriptionBlockHeight = 0;
    // Top-left corners of the group, status, e-mail and SMS pictures inside the icon strip; empty
    // lays them out side by side. Each picture is sized to its icon either way.
    QList<QPoint> picturePlaces;
    StatusHints hints = StatusHints::reminderWindow();

    static const RowStyle& reminderWindow();
    static const RowStyle& trayNotifier();
    static const RowStyle& gadget();

    int heightFor(const QString& description) const;
};

}  // namespace datelark
