#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace datelark {

// Replaces the file at path with the bytes in one step: a temporary file beside it is written,
// every write, the sync and the close are checked, then it is renamed over the old file and the
// folder is synced so that the rename survives a power cut. Any failure removes the temporary
// file and leaves the old file byte for byte; reason (when given) then says why in Russian
// ("недостаточно места на диске", "файл доступен только для чтения", …). A link is followed: the
// file it names is replaced. An existing file keeps its permissions.
//
// Our own temporaries that a killed save left behind (older than a minute) are removed first.
bool writeBytesAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// The Russian reason for a failed write of path with the error number (ENOSPC, EROFS, …).
QString writeFailureReason(int error, const QString& path);

// The file a save of path really replaces: the target of a link, else path itself.
QString saveTargetOf(const QString& path);

// Test seam: called with the folder of every atomic save once the folder was synced after the
// rename; an empty function removes the observer.
void setFolderSyncObserver(std::function<void(const QString& folder)> observer);

// A temporary save file older than this is taken for one left by a save that was killed.
inline constexpr int kStaleTemporarySeconds = 60;

}  // namespace datelark
