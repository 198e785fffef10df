#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace datelark {

// Starts another program of the suite, or anything else, from an argument list: never through a
// shell. Tests install their own starter to record the calls.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;

    // The starter in force; setInstance(nullptr) restores the real one.
    static ProgramStarter& instance();
    static void setInstance(ProgramStarter* starter);
};

// Opens a document or URL (mailto:, http:) with the desktop's handler (xdg-open).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QString& url) = 0;
    // The same, and onFailure runs later on this thread when the handler, once started, reports
    // that nothing could open the URL (no browser or mail program). False when the handler could
    // not even be started (onFailure does not run then).
    virtual bool openUrlReporting(const QString& url, std::function<void()> onFailure)
    {
        (void)onFailure;
        return openUrl(url);
    }

    static UrlOpener& instance();
    static void setInstance(UrlOpener* opener);
};

}  // namespace datelark
