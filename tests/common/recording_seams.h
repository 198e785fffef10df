#pragma once

#include "platform/program_starter.h"

#include <QStringList>

namespace datelark::test {

// Stand-ins for the desktop: what would have been opened or started is recorded instead.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& url) override
    {
        urls.append(url);
        return true;
    }
    QStringList urls;
};

class RecordingStarter final : public ProgramStarter {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        programs.append(program);
        lastArguments = arguments;
        return true;
    }
    QStringList programs;
    QStringList lastArguments;
};

}  // namespace datelark::test
