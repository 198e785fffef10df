#pragma once

#include <QString>

namespace datelark {

// Seconds the reminder window stays before it fades, from the settings file's N: 0 (stay open)
// when the file is missing, 10 when the key is absent or not a whole number.
int hideAfterSeconds(const QString& settingsPath);

}  // namespace datelark
