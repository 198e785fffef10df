#pragma once

#include <QString>
#include <QStringList>

namespace datelark {

// The files the installation's Dll folder must hold ("name=1" entries).
QStringList requiredDlls();

// Full paths (installation directory + "/Dll/" + name) of the required files that are missing.
QStringList MissingDlls();

// The message-box markup naming the missing files, or empty text when nothing is missing.
QString CheckDlls();

}  // namespace datelark
