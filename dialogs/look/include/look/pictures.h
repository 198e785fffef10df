#pragma once

#include <QPixmap>

namespace datelark::look {

// The suite's pictures, drawn from its own SVG files. Indices are fixed; an index out of range
// gives an empty pixmap.

// 16x16. 0-7 the icons a group can pick (cake, heart, star, bell, briefcase, gift, flag, person);
// 8-12 SMS status for status index -1 (none), 0 (queued), 1 (sent or delivered), 2 (failed),
// 3 (other).
inline constexpr int kGroupIconCount = 13;
QPixmap groupIcon(int index);

// 16x16. 0-4 SMS status for status index -1..3; 5-10 menu pictures (add, edit, delete, mail,
// settings, text).
inline constexpr int kStatusIconCount = 11;
QPixmap statusIcon(int index);

// 20x20. 0 e-mail, 1 e-mail hovered, 2 SMS, 3 SMS hovered, 4-8 SMS status for status index -1,
// 0, 1, 2 and 3 (the status index + 5).
inline constexpr int kActionIconCount = 9;
QPixmap actionIcon(int index);

// 16x16. 0 information, 1 warning or question, 2 error.
inline constexpr int kMessageIconCount = 3;
QPixmap messageIcon(int index);

// 16x16 balance refresh: frame 0 at rest, 1-3 the turning frames.
inline constexpr int kRefreshFrameCount = 4;
QPixmap refreshFrame(int frame);

QPixmap topUpPicture(bool hovered);  // 16x16
QPixmap validNumberMark();           // 16x16
QPixmap smallLogo();                 // 16x16, top of the left strips, tray icon
QPixmap controlCenterPicture();      // 18x18, starts the Control Center
QPixmap paymentLogo();               // 118x57, the top-up dialog
QPixmap thanksPicture();             // 16x16, the reminder window's close button

}  // namespace datelark::look
