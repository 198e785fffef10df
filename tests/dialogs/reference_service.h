#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace datelark::test {

// The reference web service as its own process on a free loopback port, with a database of its
// own; DLK_SERVICE_URL points the suite at it while it runs.
class ReferenceService final {
public:
    // Extra options such as {"--initial-balance", "25", "--price", "0.75"}.
    explicit ReferenceService(const QStringList& options = {});
    ~ReferenceService();

    bool started() const { return !m_url.isEmpty(); }
    QString url() const { return m_url; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_url;
    QString m_error;
    QByteArray m_previousUrl;
    bool m_hadPreviousUrl = false;
};

// DLK_SERVICE_URL pointing at a loopback port where nothing listens, for as long as it lives.
class UnreachableService final {
public:
    UnreachableService();
    ~UnreachableService();

private:
    QByteArray m_previousUrl;
    bool m_hadPreviousUrl = false;
};

}  // namespace datelark::test
