/*
 * Looks the key up with readValue, so the key compares regardless of letter case and the file is
 * read again for each text.
 */
#include "settings/localization.h"

#include "settings/name_value.h"

QString TLoadLocalizationClass::LoadSingleString(const QString& CmName, const QString& FileName) const
{
    return datelark::readValue(FileName, CmName);
}
