#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace datelark {

// A program started when the user logs in: on Linux desktops an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config/autostart when the variable is unset).
class AutostartEntry final {
public:
    explicit AutostartEntry(QString name) : m_name(std::move(name)) {}

    static QString folder();
    QString path() const;

    // Writes a desktop entry that starts the program (a full path) with the arguments, replacing
    // an older entry of the name; the autostart folder is created when missing.
    bool install(const QString& program, const QString& displayName, const QStringList& arguments = {}) const;
    // Deletes the entry; true when it is gone afterwards (also when there was none).
    bool remove() const;
    // The program the entry starts; none when there is no entry, it is hidden or switched off, or
    // it names no program. An empty text never comes back.
    std::optional<QString> program() const;
    bool installed() const { return program().has_value(); }

    // A system installation puts its entries into $XDG_CONFIG_DIRS/autostart (/etc/xdg/autostart);
    // the first folder holding an entry of the name gives it. None when there is none.
    std::optional<QString> systemPath() const;
    // Whether the desktop starts an entry of the name at login: the user's own entry when there is
    // one (it overrides a system-wide entry of the same name), otherwise the system-wide one.
    bool startsAtLogin() const;
    // Writes the user's own entry of the name with Hidden=true, which switches a system-wide entry
    // off for this user alone; remove() switches it on again.
    bool hide(const QString& displayName) const;

    // The desktop entry text itself.
    static QString desktopEntry(const QString& program, const QString& displayName, const QStringList& arguments = {});

    // One argument of an Exec line: quoted when it holds a blank or a reserved character, with
    // '"', '`', '$' and '\' escaped inside the quotes, and '%' doubled. The desktop entry's string
    // escapes (a '\' as "\\") come on top when the line is written.
    static QString execArgument(const QString& argument);
    // An Exec value (already free of string escapes) split into its arguments; none when its
    // quoting is broken.
    static std::optional<QStringList> splitExec(const QString& exec);
    // The string escapes of desktop entry values: "\s", "\n", "\t", "\r", "\\".
    static QString escapeValue(const QString& value);
    static QString unescapeValue(const QString& value);

private:
    static std::optional<QString> programIn(const QString& entryPath);

    QString m_name;
};

}  // namespace datelark
