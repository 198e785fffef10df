#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace datelark {

// One instance of a program per user session (the tray notifier, the Control Center; a gadget host per manifest): the
// first start holds a lock file in the session's runtime folder and listens on a local socket
// beside it; a later start finds the lock held, tells the first one through the socket to bring
// its window up, and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // name: of the lock ("NAME.lock") and the socket ("NAME.socket"); folder: where they live, by
    // default the session's runtime folder.
    explicit SingleInstance(QString name, QString folder = sessionFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the session's only copy (it then listens for later starts); false
    // when another one runs, which has been asked to show its window. A folder where no lock can
    // be made at all does not stop the program: it runs as the only one it knows of.
    bool claim();
    // Stops listening and gives the lock up, removing both files: the end of a clean exit, which a
    // worker still running may cut short before destructors run.
    void release();

    // $XDG_RUNTIME_DIR, or Qt's runtime location when the session does not set it.
    static QString sessionFolder();
    QString lockPath() const;
    QString socketPath() const;

Q_SIGNALS:
    // A later start asked for the window.
    void showRequested();

private:
    bool listen();
    bool askFirstToShow() const;

    QString m_name;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace datelark
