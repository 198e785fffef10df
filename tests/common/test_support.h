#pragma once

#include "model/events.h"
#include "test_paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace datelark::test {

QString dataFile(const QString& name);
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// Empties the process-wide lists and pins the clock to the given day at noon.
void resetModel(const QDate& today = QDate(2026, 3, 10));

// Waits (without asserting on time) until the condition holds; false after a generous deadline.
template <typename Condition>
bool eventually(Condition condition, int deadlineMs = 30000)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

// The same while the program's events are processed, so that its timers fire meanwhile (a poll
// that picks up a worker's answer).
template <typename Condition>
bool eventuallyProcessing(Condition condition, int deadlineMs = 30000)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Fills the process-wide lists from events-file lines (UTF-8 here, Windows-1251 on disk).
void loadLines(const QTemporaryDir& dir, const QStringList& lines);

}  // namespace datelark::test
