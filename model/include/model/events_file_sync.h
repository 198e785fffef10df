#pragma once

// What keeps a save of the events file from costing anyone's events: the program remembers the
// file as it read it, refuses to write over a file it could not read, and merges with what
// another program (a second window, the companion, an editor) wrote meanwhile instead of writing
// over it.

#include "model/events.h"
#include "platform/text_file.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace datelark {

// The events file as the program last read or wrote it.
struct EventsFileBase {
    QString path;              // the file replaced by a save (a link's target)
    bool exists = false;
    bool unreadable = false;   // it exists but could not be read: never written over
    QString unreadableReason;  // in Russian
    qint64 size = 0;
    qint64 modifiedNs = 0;
    QByteArray bytes;  // the content, base of a merge
    // The objects made from it, in file order: an object still in the list is that record.
    std::vector<std::weak_ptr<TReminderEvent>> events;
    std::vector<std::weak_ptr<TReminderGroup>> groups;
};

// What the last load or save of this program found.
const EventsFileBase& eventsFileBase();

// Counts of what came from elsewhere in a merge.
struct MergeCounts {
    int eventsAdded = 0;
    int eventsDeleted = 0;
    int eventsChanged = 0;
    int groupsAdded = 0;
    int groupsDeleted = 0;
    int groupsChanged = 0;
    bool any() const;
};

// The outcome of the last SaveEventsAndGroups of this program.
struct EventsSaveOutcome {
    bool ok = false;
    QString reason;       // in Russian, when !ok
    bool merged = false;  // the file had been changed by another program; Events and Groups now
                          // hold the merged lists
    MergeCounts counts;
};
const EventsSaveOutcome& lastEventsSave();

// The notice of a merge in message markup: "0=Файл событий был изменён другой программой;
// изменения объединены" and a line per count.
QString mergeNotice(const MergeCounts& counts);

// The reason the events file at path could not be read at the last load; empty when it was read
// or did not exist.
QString unreadableEventsFileReason(const QString& path);

// The message shown when the events file exists but could not be read: "255=Не удалось прочитать
// файл событий " + path + ": " + reason.
QString unreadableEventsFileMessage(const QString& path, const QString& reason);

// "255=Не удалось сохранить события в " + path + ": " + reason.
QString unsavedEventsMessage(const QString& path, const QString& reason);

namespace events_file_sync {
// The loader's side: what it read, with the objects it made in file order.
void rememberRead(const QString& path, const FileRead& read, const std::vector<TReminderEventPtr>& events,
                  const std::vector<TReminderGroupPtr>& groups);
// The save itself, for SaveEventsAndGroups.
EventsSaveOutcome save(const QString& path);
}  // namespace events_file_sync

}  // namespace datelark
