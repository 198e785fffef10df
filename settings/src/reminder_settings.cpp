/*
 * Reads the fade delay of the reminder window from key N of the settings file.
 */
#include "settings/reminder_settings.h"

#include "model/whole_number.h"
#include "platform/text_file.h"
#include "settings/name_value.h"

namespace datelark {

int hideAfterSeconds(const QString& settingsPath)
{
    constexpr int kWhenUnreadable = 10;
    const TextFileContent content = readTextFile(settingsPath);
    // An unreadable file, a missing one included, gives 0; a readable file with N absent or not a
    // whole number gives 10.
    if (!content.readable)
        return 0;
    const auto value = findValue(content.lines, QStringLiteral("N"));
    if (!value)
        return kWhenUnreadable;
    return readWholeNumber(*value).value_or(kWhenUnreadable);
}

}  // namespace datelark
