#include "events_target.h"

#include "model/events.h"
#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"

#include <QFile>
#include <QFileInfo>

namespace datelark::companion {

EventsTarget takeEventsTarget(Arguments& arguments)
{
    bool hasDir = false;
    bool hasFile = false;
    const QString dir = arguments.takeValue(QStringLiteral("--dir"), hasDir);
    const QString file = arguments.takeValue(QStringLiteral("--file"), hasFile);
    if (hasDir && hasFile)
        return {{}, QStringLiteral("give either --dir or --file, not both")};
    if (hasFile)
        return {file, {}};
    if (hasDir)
        InstallDir::set(dir);
    return {userFile(kEventsFile), {}};
}

bool loadEventsTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    QFile probe(path);
    if (info.isDir() || !probe.open(QIODevice::ReadOnly)) {
        failure(QStringLiteral("cannot read the events file ") + path);
        return false;
    }
    Events.LoadEventsAndGroups(path);
    return true;
}

bool saveEventsTarget(const QString& path)
{
    if (Events.SaveEventsAndGroups(path) == 0)
        return true;
    failure(QStringLiteral("the events file was not saved (it is as it was): ") + path);
    return false;
}

QString plainReport(const QString& markup)
{
    QStringList lines;
    for (const QString& line : markup.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        lines.append(eq >= 0 ? line.mid(eq + 1) : line);
    }
    return lines.join(u'\n') + u'\n';
}

int failure(const QString& message)
{
    print(stderr, QStringLiteral("datelark: ") + message + u'\n');
    return kFindings;
}

}  // namespace datelark::companion
