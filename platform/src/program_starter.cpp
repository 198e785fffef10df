#include "platform/program_starter.h"

#include <QProcess>

#include <atomic>

namespace datelark {
namespace {

class DetachedProcessStarter final : public ProgramStarter {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

class XdgUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& url) override
    {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
    }

    bool openUrlReporting(const QString& url, std::function<void()> onFailure) override
    {
        // xdg-open starts whatever it finds and tells by its exit code when it found nothing. It
        // is watched, not detached: the object is never destroyed while it runs (that would end
        // it, and a browser it waits for with it), and its output goes nowhere, so a program it
        // started keeps running after this one ends.
        auto* process = new QProcess;
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, onFailure = std::move(onFailure)](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if ((status != QProcess::NormalExit || exitCode != 0) && onFailure)
                                 onFailure();
                         });
        process->start(QStringLiteral("xdg-open"), {url});
        if (!process->waitForStarted()) {
            delete process;
            return false;
        }
        return true;
    }
};

std::atomic<ProgramStarter*> g_starter{nullptr};
std::atomic<UrlOpener*> g_opener{nullptr};

}  // namespace

ProgramStarter& ProgramStarter::instance()
{
    static DetachedProcessStarter real;
    ProgramStarter* custom = g_starter.load();
    return custom ? *custom : real;
}

void ProgramStarter::setInstance(ProgramStarter* starter)
{
    g_starter.store(starter);
}

UrlOpener& UrlOpener::instance()
{
    static XdgUrlOpener real;
    UrlOpener* custom = g_opener.load();
    return custom ? *custom : real;
}

void UrlOpener::setInstance(UrlOpener* opener)
{
    g_opener.store(opener);
}

}  // namespace datelark
