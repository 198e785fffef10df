/*
 * Decides which events file a companion command works on, and loads it into or saves it from the
 * global Events and Groups, printing the reason on failure. takeEventsTarget must run before
 * loading, because --dir is applied through InstallDir::set before userFile(kEventsFile) is taken.
 */
#include "events_target.h"

#include "model/events.h"
#include "model/events_file_sync.h"
#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"


namespace datelark::companion {

EventsTarget takeEventsTarget(Arguments& arguments)
{
    bool hasDir = false;
    bool hasFile = false;
    const QString dir = arguments.takeValue(QStringLiteral("--dir"), hasDir);
    const QString file = arguments.takeValue(QStringLiteral("--file"), hasFile);
    // Both options are taken before this check, so neither is left in rest() even when the pair is
    // rejected.
    if (hasDir && hasFile)
        return {{}, QStringLiteral("give either --dir or --file, not both")};
    if (hasFile)
        return {file, {}};
    // --dir changes the installation for the rest of the process; with neither option, the current
    // installation's events file is used.
    if (hasDir)
        InstallDir::set(dir);
    return {userFile(kEventsFile), {}};
}

bool loadEventsTarget(const QString& path)
{
    // A file that does not exist yet gives empty lists; one that exists but cannot be read is
    // never written over.
    if (Events.LoadEventsAndGroups(path) == 0)
        return true;
    failure(QStringLiteral("cannot read the events file ") + path + QStringLiteral(": ")
            + unreadableEventsFileReason(path));
    return false;
}

bool saveEventsTarget(const QString& path)
{
    // 0 means saved.
    if (Events.SaveEventsAndGroups(path) == 0) {
        // What another program wrote meanwhile was kept; say so once.
        if (lastEventsSave().merged)
            print(stdout, plainReport(mergeNotice(lastEventsSave().counts)));
        // The merge notice is printed to stdout, but the save still counts as a success.
        return true;
    }
    failure(QStringLiteral("the events file was not saved (it is as it was): ") + path + QStringLiteral(": ")
            + lastEventsSave().reason);
    return false;
}

QString plainReport(const QString& markup)
{
    QStringList lines;
    for (const QString& line : markup.split(u'\n')) {
        // Keeps the text after the first '=': "0=Saved" becomes "Saved", and a line without '='
        // stays as it is.
        const qsizetype eq = line.indexOf(u'=');
        lines.append(eq >= 0 ? line.mid(eq + 1) : line);
    }
    return lines.join(u'\n') + u'\n';
}

int failure(const QString& message)
{
    print(stderr, QStringLiteral("datelark: ") + message + u'\n');
    // Failures exit with kFindings (1), not kUsageError.
    return kFindings;
}

}  // namespace datelark::companion
