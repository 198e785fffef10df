/*
 * Keeps a record of the events file as this program last read or wrote it, so that a save neither
 * overwrites a file it could not read nor drops changes that another program made meanwhile.
 * rememberRead() stores the bytes, size, modification time and weak pointers to the loaded events
 * and groups in one process-wide base. save() takes the folder lock, rereads the disk, merges when
 * the disk differs from the base, writes atomically and then replaces the base with what it wrote.
 * The base must come from a read or write of the same target before save() can notice outside
 * changes, and the result of every save is kept for lastEventsSave().
 */
#include "model/events_file_sync.h"

#include "events_file_merge.h"
#include "model/events_file.h"
#include "platform/atomic_save.h"
#include "platform/file_lock.h"
#include "platform/text_file.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace datelark {
namespace {

EventsFileBase& base()
{
    // Created on first use and never deleted, so references handed out stay valid for the whole
    // process.
    static auto* b = new EventsFileBase;
    return *b;
}

EventsSaveOutcome& lastOutcome()
{
    static auto* outcome = new EventsSaveOutcome;
    return *outcome;
}

void rememberState(EventsFileBase& b, const QString& target)
{
    struct stat status {};
    // On a failed stat the size and time keep their former values. The time is packed into
    // nanoseconds, so 2 s and 5 ns give 2000000005.
    if (::stat(QFile::encodeName(target).constData(), &status) == 0) {
        b.size = status.st_size;
        b.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }
}

template <typename T>
std::vector<std::weak_ptr<T>> objectsOf(const std::vector<std::shared_ptr<T>>& list)
{
    // Each weak pointer watches the same object without keeping it alive.
    return {list.begin(), list.end()};
}

EventsSaveOutcome failed(const QString& reason)
{
    EventsSaveOutcome outcome;
    outcome.reason = reason;
    return outcome;
}

// Whether the disk holds what this program last read or wrote there.
bool unchangedSince(const EventsFileBase& b, const FileRead& disk, const QString& target)
{
    // A file that appeared or vanished since the base counts as changed, while two absent files
    // count as unchanged.
    if (disk.exists != b.exists)
        return false;
    if (!disk.exists)
        return true;
    EventsFileBase now;
    rememberState(now, target);
    // Same size and time is not enough on a coarse clock; the content decides.
    if (now.size != b.size)
        return false;
    // Dereferencing is sound here only because save() has already returned when an existing file
    // gave no bytes.
    return *disk.bytes == b.bytes;
}

}  // namespace

bool MergeCounts::any() const
{
    return eventsAdded || eventsDeleted || eventsChanged || groupsAdded || groupsDeleted || groupsChanged;
}

const EventsFileBase& eventsFileBase()
{
    return base();
}

const EventsSaveOutcome& lastEventsSave()
{
    return lastOutcome();
}

QString mergeNotice(const MergeCounts& counts)
{
    QString notice = QStringLiteral("0=Файл событий был изменён другой программой; изменения объединены");
    const std::pair<int, const char16_t*> lines[] = {
        {counts.eventsAdded, u"Добавлено событий: "},  {counts.eventsChanged, u"Изменено событий: "},
        {counts.eventsDeleted, u"Удалено событий: "},  {counts.groupsAdded, u"Добавлено групп: "},
        {counts.groupsChanged, u"Изменено групп: "},   {counts.groupsDeleted, u"Удалено групп: "},
    };
    for (const auto& [count, text] : lines) {
        // Only nonzero counts get a line, so two added events and nothing else give the heading
        // plus one line.
        if (count > 0)
            notice += QStringLiteral("\n0=") + QString::fromUtf16(text) + QString::number(count);
    }
    return notice;
}

QString unreadableEventsFileReason(const QString& path)
{
    const EventsFileBase& b = base();
    // Empty unless the last read of this same target failed. Paths are compared after links are
    // followed, so a link and its target match.
    return b.unreadable && b.path == saveTargetOf(path) ? b.unreadableReason : QString();
}

QString unreadableEventsFileMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("255=Не удалось прочитать файл событий ") + path + QStringLiteral(": ") + reason;
}

QString unsavedEventsMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("255=Не удалось сохранить события в ") + path + QStringLiteral(": ") + reason;
}

namespace events_file_sync {

void rememberRead(const QString& path, const FileRead& read, const std::vector<TReminderEventPtr>& events,
                  const std::vector<TReminderGroupPtr>& groups)
{
    EventsFileBase b;
    b.path = saveTargetOf(path);
    b.exists = read.exists;
    // An existing file that gave no bytes is marked unreadable, which makes save() refuse to
    // overwrite it.
    b.unreadable = read.exists && !read.bytes;
    b.unreadableReason = read.reason;
    // Without bytes, the size, time and object lists stay empty.
    if (read.bytes) {
        b.bytes = *read.bytes;
        rememberState(b, b.path);
        b.events = objectsOf(events);
        b.groups = objectsOf(groups);
    }
    // Replaces the whole base, so a read of another file forgets the former one.
    base() = std::move(b);
}

EventsSaveOutcome save(const QString& path)
{
    EventsSaveOutcome& outcome = lastOutcome();
    const QString target = saveTargetOf(path);
    EventsFileBase& b = base();
    // False when nothing has been read yet or the read was of another file; the disk is then
    // overwritten without a merge.
    const bool readHere = !b.path.isEmpty() && b.path == target;
    if (readHere && b.unreadable)
        return outcome = failed(QStringLiteral("файл не удалось прочитать (") + b.unreadableReason
                                + QStringLiteral("), поэтому он не перезаписывается"));

    // Every writer of the file takes the lock of its folder, so that no save falls between our
    // look at the disk and our rename.
    FileLock lock(QFileInfo(target).absolutePath());
    if (!lock.acquired())
        return outcome = failed(lock.reason());
    const FileRead disk = readFileChecked(target);
    if (disk.exists && !disk.bytes)
        return outcome = failed(QStringLiteral("файл на диске не удаётся прочитать (") + disk.reason
                                + QStringLiteral("), поэтому он не перезаписывается"));

    EventsSaveOutcome result;
    // A file gone meanwhile was moved or removed by hand, not emptied: our list is written anew.
    if (readHere && disk.exists && !unchangedSince(b, disk, target)) {
        // The merge works from the base, the disk bytes and the lists in memory, and its lists
        // replace the global ones before they are encoded.
        MergedLists merged = mergeEventsFile(b, disk.bytes.value_or(QByteArray()), Events.EventsList, Groups.GroupsList);
        Events.EventsList = std::move(merged.events);
        Groups.GroupsList = std::move(merged.groups);
        result.merged = true;
        result.counts = merged.counts;
    }
    const QByteArray bytes = eventsFileBytes();
    QString reason;
    // On a failed write the base stays as it was, so the next save still compares against the last
    // known disk content, while any merge already made stays in memory.
    if (!writeBytesAtomically(target, bytes, &reason)) {
        result.reason = reason;
        return outcome = result;
    }
    result.ok = true;
    EventsFileBase written;
    written.path = target;
    written.exists = true;
    written.bytes = bytes;
    rememberState(written, target);
    written.events = objectsOf(Events.EventsList);
    written.groups = objectsOf(Groups.GroupsList);
    // The written bytes become the new base, so a second save right after finds the disk unchanged
    // and merges nothing.
    b = std::move(written);
    return outcome = result;
}

}  // namespace events_file_sync

}  // namespace datelark
