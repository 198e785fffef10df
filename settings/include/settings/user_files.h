#pragma once

#include <QString>

namespace datelark {

// A system installation (the package's, under /usr) is read-only to its users, so each user keeps
// the files the programs write in their own folders: the events in $XDG_DATA_HOME/datelark/, the
// settings in $XDG_CONFIG_HOME/datelark/. The installation says it is one by this file at its top;
// any other installation (a build folder, the demo, a copied folder) keeps them inside itself.
inline const QString kSystemInstallationMarker = QStringLiteral("/system-installation");

bool isSystemInstallation(const QString& installationFolder);

// Where this user's copy of an installation file lives ("/Data/events.txt" → the events folder,
// "/Config/default.cfg" → the settings folder); inside the installation when it is not a system one.
// Creates nothing.
QString userFilePath(const QString& installationFolder, const QString& relativePath);

// The same path, after making the user's copy from the installation's file when the user has none
// yet. When the copy cannot be made the path is given all the same: a reader then finds no file and
// takes its defaults, and a writer says it could not write there.
QString userFile(const QString& installationFolder, const QString& relativePath);

// userFile() of the running installation (InstallDir).
QString userFile(const QString& relativePath);

}  // namespace datelark
