/*
 * Each set or unset records the variable's earlier value before changing it, with a null value
 * standing for "was not set"; the destructor replays these records from newest to oldest.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace datelark::test {

// Sets environment variables for a test's lifetime and puts back what was there before.
class ScopedEnvironment final {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        // Newest first, so that when a name is changed twice its oldest saved value is put back
        // last and the variable ends as it was before the first change.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const QByteArray& name, const QByteArray& value)
    {
        m_saved.append({name, qgetenv(name.constData())});
        qputenv(name.constData(), value);
    }
    void unset(const QByteArray& name)
    {
        m_saved.append({name, qgetenv(name.constData())});
        qunsetenv(name.constData());
    }

private:
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

}  // namespace datelark::test
