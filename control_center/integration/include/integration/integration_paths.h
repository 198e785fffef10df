#pragma once

#include <QString>

namespace datelark {

// The sibling programs and files of the installation this page works with.
inline const QString kNotifierAutostartName = QStringLiteral("DLK_Notifer");
inline const QString kNotifierDisplayName = QStringLiteral("Datelark Notifer");
inline const QString kNotifierProcessName = QStringLiteral("DLK_Notifer");
inline const QString kGadgetPackage = QStringLiteral("/dlk.gadget");
inline const QString kUpdaterProgram = QStringLiteral("/DLK_Updater");
// Left behind by an update; the Control Center deletes it at start.
inline const QString kUpdaterLeftover = QStringLiteral("/tmp_DLK_Update");

}  // namespace datelark
