#pragma once

#include <QString>
#include <QStringList>

namespace datelark {

// $XDG_CONFIG_HOME, or ~/.config when the variable is unset, empty or not an absolute path (the
// base directory rules ignore relative ones). Without a trailing separator.
QString userConfigHome();

// $XDG_DATA_HOME, or ~/.local/share, by the same rules.
QString userDataHome();

// $XDG_STATE_HOME, or ~/.local/state, by the same rules: what a program remembers between runs
// that is neither settings nor data.
QString userStateHome();

// The system-wide configuration folders of $XDG_CONFIG_DIRS, most important first; /etc/xdg when
// the variable is unset or names no absolute folder.
QStringList systemConfigDirs();

}  // namespace datelark
