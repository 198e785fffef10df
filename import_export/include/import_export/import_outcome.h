#pragma once

#include <QString>

namespace datelark {

// What an import or export did, for the commands that report it: whether the file could be read
// (or written), the count the Control Center reports, and the reason of a failure.
struct FileOutcome {
    bool ok = false;
    int count = 0;
    QString error;  // a sentence for the user when !ok
    int skipped = 0;  // entries of the file left out, for the formats that say how many
};

// The reason a file could not be read, in the user's language.
QString unreadableFileReason(const QString& path);

}  // namespace datelark
