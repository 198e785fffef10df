#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace datelark::test {

// The reference web service dlk_service of this build, started on a free loopback port with a
// database of its own in a temporary folder; stopped (SIGTERM) when the object goes.
class ReferenceService final {
public:
    ReferenceService() = default;
    ~ReferenceService();
    ReferenceService(const ReferenceService&) = delete;
    ReferenceService& operator=(const ReferenceService&) = delete;

    // Starts the program with --port 0 --db <temporary file> and the extra arguments, and waits for
    // its "listening on" line. False with errorString() on failure.
    bool start(const QStringList& extraArguments = {});
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;
    QString databasePath() const;
    QString errorString() const { return error_; }

    // Points the programs' requests at this service until it stops.
    void useForRequests();

private:
    bool overridesUrl_ = false;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

// The programs' requests pointed at a loopback port where nothing listens, for as long as it lives.
class UnreachableService final {
public:
    UnreachableService();
    ~UnreachableService();
    UnreachableService(const UnreachableService&) = delete;
    UnreachableService& operator=(const UnreachableService&) = delete;
};

}  // namespace datelark::test
