#pragma once

#include <QString>

namespace datelark {

// How the desktop knows the tray notifier: its autostart entry, its name there, its processes.
inline const QString kNotifierAutostartName = QStringLiteral("DLK_Notifer");
inline const QString kNotifierDisplayName = QStringLiteral("Datelark Notifer");
inline const QString kNotifierProcessName = QStringLiteral("DLK_Notifer");

// The reminder window at login: the entry the package puts into /etc/xdg/autostart, which a user
// switches off with an entry of the same name of their own.
inline const QString kReminderAutostartName = QStringLiteral("ru.lumaris.Datelark.Reminder");
inline const QString kReminderDisplayName = QStringLiteral("Datelark");

}  // namespace datelark
