#pragma once

#include <QString>

namespace datelark {

// How the desktop knows the tray notifier: its autostart entry, its name there, its processes.
inline const QString kNotifierAutostartName = QStringLiteral("DLK_Notifer");
inline const QString kNotifierDisplayName = QStringLiteral("Datelark Notifer");
inline const QString kNotifierProcessName = QStringLiteral("DLK_Notifer");

}  // namespace datelark
