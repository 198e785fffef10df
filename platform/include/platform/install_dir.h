#pragma once

#include <QString>

namespace datelark {

// The programs live in the installation directory, so its folder is the one of the running
// executable. Tests and tools that work on another installation set it explicitly.
class InstallDir final {
public:
    // Without a trailing separator.
    static QString path();
    static void set(const QString& directory);
    static void reset();

    // Installation directory + relative path; the relative path starts with "/" ("/Data/events.txt").
    static QString file(const QString& relativePath);
};

}  // namespace datelark
