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
    QString m_name;
};

}  // namespace datelark
