/*
 * Provides helpers shared by the companion's commands: taking options out of an argument list and
 * printing text to a C stream as UTF-8.
 */
#include "command.h"

namespace datelark::companion {

bool Arguments::takeFlag(const QString& name)
{
    // Only the first occurrence is removed, so a repeated flag stays in rest().
    return m_arguments.removeOne(name);
}

QString Arguments::takeValue(const QString& name, bool& present)
{
    const qsizetype at = m_arguments.indexOf(name);
    present = at >= 0;
    if (!present)
        return {};
    if (at + 1 >= m_arguments.size()) {
        m_error = name + QStringLiteral(" needs a value");
        // The dangling option is still removed so that rest() does not show it again; the caller
        // must check error().
        m_arguments.removeAt(at);
        return {};
    }
    const QString value = m_arguments.at(at + 1);
    // Removes the option and its value together.
    m_arguments.remove(at, 2);
    return value;
}

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The bytes are UTF-8 whatever the locale, and the stream is not flushed here.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

int usageError(const QString& message, const QString& usage)
{
    print(stderr, QStringLiteral("datelark: ") + message + u'\n' + usage);
    return kUsageError;
}

}  // namespace datelark::companion
