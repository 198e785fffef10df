#pragma once

#include <QString>

namespace datelark {

// The running program's title and version as its boxes and footers show them. Each program sets
// them at start ("Datelark Control Center", "3.2016.1201.3"); until then the application's display
// name and version are used.
class ApplicationInfo final {
public:
    static void set(const QString& title, const QString& version);
    static void reset();
    static QString title();
    static QString version();
};

}  // namespace datelark
