#pragma once

#include <QString>

namespace datelark {

// $XDG_CONFIG_HOME, or ~/.config when the variable is unset, empty or not an absolute path (the
// base directory rules ignore relative ones). Without a trailing separator.
QString userConfigHome();

}  // namespace datelark
