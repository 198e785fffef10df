#pragma once

#include <QString>

// Interface texts looked up by key in the installation's localization file. The file is read anew
// at every lookup, so an edited file takes effect at once.
class TLoadLocalizationClass {
public:
    // The text of key CmName in FileName; empty when the file cannot be read or has no such key.
    QString LoadSingleString(const QString& CmName, const QString& FileName) const;
};
