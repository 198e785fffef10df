/*
 * Parses, holds and writes the registry text format: bracketed key paths, each followed by quoted
 * name=value lines, with @ for a key's default value. Keys are held by their lowercased normalized
 * path, and each key stores its values by lowercased name along with the name's first-written
 * spelling, so lookups ignore case while serialize keeps the original case. Creating a key creates
 * all its parents, and deleting one removes every key below it.
 */
#include "platform/registry.h"

#include "platform/text_file.h"

namespace datelark {
namespace {

QString lowered(const QString& text)
{
    return text.toLower();
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        // Escapes backslash, quote and line breaks so a value stays on one line; unquoted reverses
        // this.
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

// Reads a quoted text starting at position; on success moves position past the closing quote.
std::optional<QString> unquoted(QStringView line, qsizetype& position)
{
    if (position >= line.size() || line[position] != u'"')
        return std::nullopt;
    QString out;
    for (qsizetype i = position + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            position = i + 1;
            return out;
        }
        // Any other escaped character stands for itself, so an escaped quote gives a quote.
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line[++i];
            out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
        } else {
            out += c;
        }
    }
    // No closing quote was found, so the line does not parse.
    return std::nullopt;
}

struct ParsedValue {
    QString name;  // empty for the default value
    QString data;
};

std::optional<ParsedValue> parseValueLine(QStringView line)
{
    ParsedValue parsed;
    qsizetype position = 0;
    // @= starts the default value; any other name must be quoted, as in "Path"="/opt".
    if (line.startsWith(u'@')) {
        position = 1;
    } else {
        auto name = unquoted(line, position);
        if (!name)
            return std::nullopt;
        parsed.name = *name;
    }
    if (position >= line.size() || line[position] != u'=')
        return std::nullopt;
    ++position;
    auto data = unquoted(line, position);
    if (!data)
        return std::nullopt;
    parsed.data = *data;
    return parsed;
}

}  // namespace

QString RegistryTree::normalizedPath(const QString& key)
{
    QString path = key;
    path.replace(u'/', u'\\');
    // "/Software//Lumaris\" becomes "Software\Lumaris": slashes count as separators and empty
    // parts drop out.
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

RegistryTree RegistryTree::parse(const QString& text)
{
    RegistryTree tree;
    Key* current = nullptr;
    forEachLine(QStringView(text), [&](QStringView rawLine) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return;
        // A section creates its key even when no values follow it.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString path = normalizedPath(line.sliced(1, line.size() - 2).toString());
            tree.createKey(path);
            current = tree.find(path);
            return;
        }
        // Values outside any section, and lines that do not parse, are skipped rather than
        // guessed at; the rest of the file still counts.
        if (!current)
            return;
        if (auto value = parseValueLine(line))
            tree.setValue(current->path, value->name, value->data);
    });
    return tree;
}

QString RegistryTree::serialize() const
{
    QString out;
    for (const Key& key : keys_) {
        // A key with an empty path and no values is left out; every other key is written even with
        // no values, so it still exists after a reread.
        if (key.path.isEmpty() && key.values.isEmpty())
            continue;
        out += u'[' + key.path + QStringLiteral("]\n");
        for (auto it = key.values.cbegin(); it != key.values.cend(); ++it) {
            // Writes the stored spelling of the name, not the lowercased lookup key.
            const QString& name = key.valueNames.value(it.key());
            out += (name.isEmpty() ? QStringLiteral("@") : quoted(name)) + u'=' + quoted(it.value()) + u'\n';
        }
        out += u'\n';
    }
    return out;
}

RegistryTree::Key* RegistryTree::find(const QString& key)
{
    auto it = keys_.find(lowered(normalizedPath(key)));
    return it == keys_.end() ? nullptr : &it.value();
}

const RegistryTree::Key* RegistryTree::find(const QString& key) const
{
    auto it = keys_.constFind(lowered(normalizedPath(key)));
    return it == keys_.cend() ? nullptr : &it.value();
}

bool RegistryTree::keyExists(const QString& key) const
{
    return find(key) != nullptr;
}

std::optional<QString> RegistryTree::value(const QString& key, const QString& name) const
{
    const Key* found = find(key);
    if (!found)
        return std::nullopt;
    auto it = found->values.constFind(lowered(name));
    if (it == found->values.cend())
        return std::nullopt;
    return it.value();
}

QStringList RegistryTree::valueNames(const QString& key) const
{
    const Key* found = find(key);
    return found ? found->valueNames.values() : QStringList{};
}

QStringList RegistryTree::subkeys(const QString& key) const
{
    const QString prefix = lowered(normalizedPath(key));
    QStringList result;
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it) {
        const QString& path = it.key();
        // An empty key lists the top-level keys.
        if (!prefix.isEmpty() && !path.startsWith(prefix + u'\\'))
            continue;
        const QString rest = prefix.isEmpty() ? path : path.mid(prefix.size() + 1);
        // Keeps only direct children: for Software, Software\A counts and Software\A\B does not.
        if (rest.isEmpty() || rest.contains(u'\\'))
            continue;
        // Gives the child's last part in its stored case.
        result.append(it->path.section(u'\\', -1));
    }
    return result;
}

void RegistryTree::createKey(const QString& key)
{
    const QString path = normalizedPath(key);
    if (path.isEmpty() || find(path))
        return;
    const qsizetype lastSeparator = path.lastIndexOf(u'\\');
    QString parentPath;
    // Normalized paths never start with a separator, so the index is never 0; -1 marks a top-level
    // key.
    if (lastSeparator > 0) {
        createKey(path.left(lastSeparator));
        // The parent's case as first written wins over the case of this call.
        parentPath = find(path.left(lastSeparator))->path + u'\\';
    }
    Key created;
    created.path = parentPath + path.mid(lastSeparator + 1);
    keys_.insert(lowered(path), created);
}

void RegistryTree::setValue(const QString& key, const QString& name, const QString& data)
{
    createKey(key);
    Key* found = find(key);
    // An empty key creates nothing, so the value is dropped.
    if (!found)
        return;
    const QString lowerName = lowered(name);
    found->values.insert(lowerName, data);
    // Setting a value again under a name in other case keeps the first spelling.
    if (!found->valueNames.contains(lowerName))
        found->valueNames.insert(lowerName, name);
}

bool RegistryTree::deleteValue(const QString& key, const QString& name)
{
    Key* found = find(key);
    if (!found)
        return false;
    const QString lowerName = lowered(name);
    found->valueNames.remove(lowerName);
    // True only when a value was there to remove.
    return found->values.remove(lowerName) > 0;
}

bool RegistryTree::deleteKeyTree(const QString& key)
{
    const QString path = lowered(normalizedPath(key));
    if (path.isEmpty() || !keys_.contains(path))
        return false;
    const QString prefix = path + u'\\';
    for (auto it = keys_.begin(); it != keys_.end();) {
        // Matching on the prefix plus a separator keeps a sibling such as Software\AB when
        // deleting Software\A.
        if (it.key() == path || it.key().startsWith(prefix))
            it = keys_.erase(it);
        else
            ++it;
    }
    return true;
}

void RegistryTree::addMissing(const RegistryTree& other)
{
    for (const Key& key : other.keys_) {
        // Creates every key of the other tree, even empty ones, and copies only the values this
        // tree lacks, matched without regard to case.
        createKey(key.path);
        for (auto it = key.values.cbegin(); it != key.values.cend(); ++it) {
            if (!value(key.path, key.valueNames.value(it.key())))
                setValue(key.path, key.valueNames.value(it.key()), it.value());
        }
    }
}

}  // namespace datelark
