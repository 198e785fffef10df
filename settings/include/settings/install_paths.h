/*
 * Each path begins with "/", so it is appended straight to an installation folder; in a system
 * installation userFilePath sends the /Config and /Data paths to the user's own folders, while the
 * programs and the library stay in the installation.
 */
#pragma once

#include <QString>

namespace datelark {

// Paths of the installation's files, relative to the installation directory.
inline const QString kEventsFile = QStringLiteral("/Data/events.txt");
inline const QString kTemplatesFile = QStringLiteral("/Data/templates.txt");
inline const QString kSettingsFile = QStringLiteral("/Config/default.cfg");
inline const QString kLocalizationFile = QStringLiteral("/Config/default.lan");
inline const QString kLicenceFile = QStringLiteral("/Config/info.lic");
inline const QString kServiceConfigFile = QStringLiteral("/Config/service.cfg");
// Bound by its full path for every service request; the Dll folder check looks for the same file
// by its bare name.
inline const QString kTransportLibrary = QStringLiteral("/Dll/001.dll");
// Program paths carry no extension.
inline const QString kControlCenterProgram = QStringLiteral("/DLK_CC");
inline const QString kReminderProgram = QStringLiteral("/DLK");
inline const QString kNotifierProgram = QStringLiteral("/DLK_Notifer");
inline const QString kUpdaterProgram = QStringLiteral("/DLK_Updater");  // supplied separately
inline const QString kGadgetPackage = QStringLiteral("/dlk.gadget");

}  // namespace datelark
