/*
 * Runs the check command: it validates the single argument, runs checkEventsFile on it, and prints
 * one line per finding followed by a summary of events and groups. It exits with kOk when there
 * are no findings, kFindings when there are any, and kUsageError for bad arguments or a missing or
 * unreadable file.
 */
#include "command.h"

#include "model/events_file_check.h"

#include <QFileInfo>

namespace datelark::companion {
namespace {

const QString kUsage = QStringLiteral(
    "usage: datelark check EVENTSFILE\n"
    "  Reads an events file as the programs do and reports every line that could not be read fully:\n"
    "  what was defaulted, or why the event can never be shown. Exit 1 when there is any.\n");

}  // namespace

int runCheck(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kUsage);
        return kOk;
    }
    // Zero arguments and two or more are both usage errors.
    if (arguments.rest().size() != 1)
        return usageError(QStringLiteral("check takes one events file"), kUsage);
    const QString path = arguments.rest().first();
    if (!QFileInfo(path).isFile()) {
        print(stderr, QStringLiteral("datelark: no such events file: ") + path + u'\n');
        return kUsageError;
    }
    const EventsFileReport report = checkEventsFile(path);
    if (!report.readable) {
        print(stderr, QStringLiteral("datelark: cannot read ") + path + u'\n');
        return kUsageError;
    }
    QString out;
    for (const LineFinding& finding : report.findings)
        out += QStringLiteral("line %1: %2\n").arg(finding.lineNumber).arg(finding.problems.join(QStringLiteral("; ")));
    out += QStringLiteral("%1 events, %2 groups").arg(report.events).arg(report.groups);
    if (!report.findings.empty())
        out += QStringLiteral(", %1 lines not fully read").arg(qsizetype(report.findings.size()));
    out += u'\n';
    print(stdout, out);
    // Only the findings decide between 0 and 1.
    return report.findings.empty() ? kOk : kFindings;
}

}  // namespace datelark::companion
