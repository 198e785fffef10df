/*
 * Lists the events inside their warning period, as an aligned table or as tab-separated lines.
 * runUpcoming takes its options and may move Clock's today to --date. It then picks the events
 * file: --file as given, or else the user's events file of the installation, optionally moved by
 * --dir. From that file it fills the process-wide ActualEvents list through scanActualEvents.
 * tsvLine and tableLine each format one event of that list.
 */
#include "command.h"

#include "model/actual_events_scan.h"
#include "model/event_age.h"
#include "model/events.h"
#include "platform/clock.h"
#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"

#include <QFileInfo>

namespace datelark::companion {
namespace {

const QString kUsage = QStringLiteral(
    "usage: datelark upcoming [--dir INSTALLDIR | --file EVENTSFILE] [--date YYYY-MM-DD] [--tsv] [--ages]\n"
    "  Lists the events inside their warning period, nearest first, as the reminder window shows them.\n"
    "  --dir   installation directory (default: the one this program lies in)\n"
    "  --file  an events file instead of the installation's Data/events.txt\n"
    "  --date  the day to look from (default: today, or DLK_TODAY when set)\n"
    "  --tsv   one line per event: days left, date, group id, group name, description, tab-separated\n"
    "  --ages  a column with the number each event reaches on its day (years since its date's year);\n"
    "          the --tsv lines stay as they are\n");

QString tsvLine(const TReminderEvent& e)
{
    const QChar tab(u'\t');
    return QString::number(e.DayBefore) + tab + e.EventDate + tab + e.EventGroup + tab + e.GetGroupName() + tab
           + e.EventDescription + u'\n';
}

QString tableLine(const TReminderEvent& e, bool ages)
{
    QString age;
    if (ages) {
        const std::optional<int> years = ageOn(e, occurrenceDay(e, Clock::today()));
        age = QStringLiteral("%1  ").arg(years ? QString::number(*years) : QString(), 3);
    }
    return QStringLiteral("%1  %2  %3%4  %5\n")
        .arg(e.DayBefore, 4)
        .arg(e.EventDate.left(5), -5)
        .arg(age)
        .arg(e.GetGroupName(), -20)
        .arg(e.EventDescription);
}

}  // namespace

int runUpcoming(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kUsage);
        return kOk;
    }
    bool hasDir = false;
    bool hasFile = false;
    bool hasDate = false;
    const QString dir = arguments.takeValue(QStringLiteral("--dir"), hasDir);
    const QString file = arguments.takeValue(QStringLiteral("--file"), hasFile);
    const QString dateText = arguments.takeValue(QStringLiteral("--date"), hasDate);
    const bool tsv = arguments.takeFlag(QStringLiteral("--tsv"));
    const bool ages = arguments.takeFlag(QStringLiteral("--ages"));
    if (!arguments.error().isEmpty())
        return usageError(arguments.error(), kUsage);
    if (!arguments.rest().isEmpty())
        return usageError(QStringLiteral("unexpected argument: ") + arguments.rest().first(), kUsage);
    if (hasDir && hasFile)
        return usageError(QStringLiteral("give either --dir or --file, not both"), kUsage);
    if (hasDate) {
        // ISO parsing rejects days that do not exist, so "2026-02-30" is a usage error here.
        const QDate date = QDate::fromString(dateText, Qt::ISODate);
        if (!date.isValid())
            return usageError(QStringLiteral("not a date (YYYY-MM-DD): ") + dateText, kUsage);
        Clock::setToday(date);
    }

    QString eventsPath;
    if (hasFile) {
        // A missing --file is counted as a usage error, but only the message is printed, without
        // the usage text.
        if (!QFileInfo(file).isFile()) {
            print(stderr, QStringLiteral("datelark: no such events file: ") + file + u'\n');
            return kUsageError;
        }
        eventsPath = file;
    } else {
        if (hasDir)
            InstallDir::set(dir);
        // Read after InstallDir::set, so the events path follows --dir.
        eventsPath = userFile(kEventsFile);
    }

    // The reminder window reads the file only when it exists; so does this. Only the actual
    // events are built: a listing never writes the file back.
    if (QFileInfo::exists(eventsPath))
        ActualEvents.EventsList = scanActualEvents(eventsPath, Clock::today()).actual;

    QString out;
    for (const auto& event : ActualEvents.EventsList)
        out += tsv ? tsvLine(*event) : tableLine(*event, ages);
    // The TSV output stays empty when there are no events, so scripts get no lines instead of the
    // table's sentence.
    if (!tsv && ActualEvents.EventsList.empty())
        out = QStringLiteral("No upcoming events.\n");
    print(stdout, out);
    return kOk;
}

}  // namespace datelark::companion
