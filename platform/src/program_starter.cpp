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
