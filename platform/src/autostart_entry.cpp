/*
 * Writes, reads and hides a freedesktop autostart entry named m_name in the user's autostart
 * folder. install() builds the file text with desktopEntry: execArgument quotes each argument for
 * the Exec line, and escapeValue then escapes the whole value. programIn undoes this with
 * unescapeValue and splitExec, and returns the first argument as the program. startsAtLogin looks
 * at the user's file first and otherwise falls back to the first system-wide entry of the same
 * name; hide() writes a user entry with Hidden=true, which programIn reads as switched off.
 */
#include "platform/autostart_entry.h"

#include "platform/text_file.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace datelark {
namespace {

// Characters that force an Exec argument into double quotes; an empty argument is quoted as well.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

bool isTrue(const QString& value)
{
    return value.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString AutostartEntry::folder()
{
    return userConfigHome() + QStringLiteral("/autostart");
}

QString AutostartEntry::path() const
{
    return folder() + u'/' + m_name + QStringLiteral(".desktop");
}

// Only the backslash and the three control characters are escaped; a blank stays as it is,
// although unescapeValue also accepts \s for one. Example: C:\x becomes C:\\x.
QString AutostartEntry::escapeValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// An unknown escape keeps both characters (\q stays \q), and a lone backslash at the very end is
// kept, so text written by hand loses nothing.
QString AutostartEntry::unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        default: out += c; out += next;
        }
    }
    return out;
}

QString AutostartEntry::execArgument(const QString& argument)
{
    QString doubled = argument;
    doubled.replace(u'%', QStringLiteral("%%"));
    const bool needsQuotes =
        doubled.isEmpty() || std::any_of(doubled.cbegin(), doubled.cend(), [](QChar c) { return kReserved.contains(c); });
    if (!needsQuotes)
        return doubled;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : doubled) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// Returns nullopt when a quote is left open. A quote may begin in the middle of an argument: ab"c
// d" yields the one argument abc d, and "" yields an empty argument because inArgument is already
// set.
std::optional<QStringList> AutostartEntry::splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == u'"')
            quoted = true;
        else
            current += c;
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    // "%%" stands for "%", inside quotes and out.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

QString AutostartEntry::desktopEntry(const QString& program, const QString& displayName, const QStringList& arguments)
{
    // Exec is first built from the quoted arguments and then escaped as a whole by escapeValue,
    // the reverse of the order in which programIn reads it back.
    QString exec = execArgument(program);
    for (const QString& argument : arguments)
        exec += u' ' + execArgument(argument);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(escapeValue(displayName), escapeValue(exec));
}

bool AutostartEntry::install(const QString& program, const QString& displayName, const QStringList& arguments) const
{
    if (!QDir().mkpath(folder()))
        return false;
    return writeBytesAtomically(path(), desktopEntry(program, displayName, arguments).toUtf8());
}

bool AutostartEntry::remove() const
{
    QFile file(path());
    // A file that does not exist counts as removed.
    return !file.exists() || file.remove();
}

std::optional<QString> AutostartEntry::program() const
{
    return programIn(path());
}

std::optional<QString> AutostartEntry::systemPath() const
{
    // Folders are tried in the order systemConfigDirs gives, so the first one holding the file
    // wins.
    for (const QString& folder : systemConfigDirs()) {
        const QString candidate = folder + QStringLiteral("/autostart/") + m_name + QStringLiteral(".desktop");
        if (QFile::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool AutostartEntry::startsAtLogin() const
{
    // The user's own file, even one that hides the entry, overrides any system-wide entry of the
    // same name.
    if (QFile::exists(path()))
        return installed();
    const auto systemEntry = systemPath();
    return systemEntry && programIn(*systemEntry).has_value();
}

// A user entry with Hidden=true shadows a system-wide entry of the same name; programIn then
// treats it as switched off.
bool AutostartEntry::hide(const QString& displayName) const
{
    if (!QDir().mkpath(folder()))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Hidden=true\n")
                              .arg(escapeValue(displayName));
    return writeBytesAtomically(path(), entry.toUtf8());
}

std::optional<QString> AutostartEntry::programIn(const QString& entryPath)
{
    const auto bytes = readFileBytes(entryPath);
    if (!bytes)
        return std::nullopt;
    bool inMainGroup = false;
    QString exec;
    bool switchedOff = false;
    // The entry is read as UTF-8, not Windows-1251. Only keys of the [Desktop Entry] group count,
    // and a later Exec line replaces an earlier one.
    forEachLine(QStringView(QString::fromUtf8(*bytes)), [&](QStringView rawLine) {
        const QString line = rawLine.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u'#'))
            return;
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            return;
        }
        if (!inMainGroup)
            return;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Key names compare with letter case. Hidden counts as true in any letter case, while
        // X-GNOME-Autostart-enabled switches the entry off only when its value is exactly false.
        if (key == u"Exec")
            exec = unescapeValue(value);
        else if (key == u"Hidden" && isTrue(value))
            switchedOff = true;
        else if (key == u"X-GNOME-Autostart-enabled" && value.trimmed() == u"false")
            switchedOff = true;
    });
    if (switchedOff)
        return std::nullopt;
    const auto arguments = splitExec(exec);
    // An Exec that is missing, has an unclosed quote or begins with an empty argument gives no
    // program.
    if (!arguments || arguments->isEmpty() || arguments->first().isEmpty())
        return std::nullopt;
    return arguments->first();
}

}  // namespace datelark
