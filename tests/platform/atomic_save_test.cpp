// Saves on a real nearly full file system, a read-only one, over a read-only file, and the
// temporaries a killed save leaves behind.

#include "platform/atomic_save.h"
#include "platform/text_file.h"
#include "small_tmpfs.h"
#include "test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

using namespace datelark;
using namespace datelark::test;

namespace {

// One full-disk case; an oldSize of -1 means no file exists before the save.
struct FullDiskCase {
    const char* name;
    qsizetype oldSize;
    qsizetype newSize;
};

// Small files are the dangerous case: a buffered writer fails only at the flush or the close.
const FullDiskCase kFullDiskCases[] = {
    {"small file over a small one", 120, 300},
    {"small file over an empty one", 0, 40},
    {"large file over a large one", 16000, 36000},
    {"new file where none was", -1, 500},
};

// Produces deterministic bytes cycling through 23 values from seed. Different seeds for the old
// and new content let a partly written file be told apart from either.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

}  // namespace

TEST(AtomicSave, AFullDiskFailsTheSaveAndLeavesTheOldFileByteForByte)
{
    for (const FullDiskCase& c : kFullDiskCases) {
        // Each case gets a fresh small tmpfs; where one cannot be mounted, the test is skipped
        // with the reason.
        SmallTmpfs disk;
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        const QString path = disk.file(QStringLiteral("events.txt"));
        const QByteArray old = pattern(std::max<qsizetype>(c.oldSize, 0), 'a');
        if (c.oldSize >= 0)
            writeBytes(path, old);
        // fill takes the remaining space after the old file is in place, so only the new write
        // lacks room.
        disk.fill();

        QString reason;
        // The save must fail with the no-space reason even at small sizes, where the shortage may
        // only show at the flush or the close.
        EXPECT_FALSE(writeBytesAtomically(path, pattern(c.newSize, 'A'), &reason)) << c.name;
        EXPECT_EQ(reason, QStringLiteral("недостаточно места на диске")) << c.name;
        if (c.oldSize >= 0) {
            EXPECT_EQ(readBytes(path), old) << c.name;
            // Only the old file remains, so the temporary written beside it was removed after the
            // failure; with no old file, the disk is left empty.
            EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("events.txt")}) << c.name;
        } else {
            EXPECT_TRUE(disk.entries().isEmpty()) << c.name;
        }

        // Room again: the same save goes through.
        disk.empty();
        // After the disk is emptied, the same save succeeds, so the failure left nothing behind
        // that blocks a later save.
        EXPECT_TRUE(writeBytesAtomically(path, pattern(c.newSize, 'A'), &reason)) << c.name << reason.toStdString();
        EXPECT_EQ(readBytes(path), pattern(c.newSize, 'A')) << c.name;
    }
}

TEST(AtomicSave, TextSavesOnAFullDiskSayWhy)
{
    SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.file(QStringLiteral("default.cfg"));
    // The text writer takes the same atomic path; this first write sets up the old content while
    // there is still room.
    ASSERT_TRUE(writeTextFileAtomically(path, {QStringLiteral("N=30"), QStringLiteral("X=1")}));
    const QByteArray old = readBytes(path);
    disk.fill();
    QString reason;
    EXPECT_FALSE(writeTextFileAtomically(path, {QStringLiteral("N=60"), QStringLiteral("X=1")}, &reason));
    EXPECT_EQ(reason, QStringLiteral("недостаточно места на диске"));
    EXPECT_EQ(readBytes(path), old);
}

TEST(AtomicSave, AReadOnlyDiskOrFileIsNotWrittenAndSaysSo)
{
    SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString kept = disk.file(QStringLiteral("kept.txt"));
    writeBytes(kept, "old\r\n");
    // Mode 0444 must refuse the save with the read-only-file reason, even though a rename into the
    // writable folder could replace the file.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
    QString reason;
    EXPECT_FALSE(writeBytesAtomically(kept, "new\r\n", &reason));
    EXPECT_EQ(reason, QStringLiteral("файл доступен только для чтения"));
    EXPECT_EQ(readBytes(kept), QByteArray("old\r\n"));

    const QString path = disk.file(QStringLiteral("events.txt"));
    writeBytes(path, "old\r\n");
    // After a read-only remount the reason changes to the read-only-disk text. The same reason
    // variable is reused, so each failure must overwrite it.
    ASSERT_TRUE(disk.remountReadOnly());
    EXPECT_FALSE(writeBytesAtomically(path, "new\r\n", &reason));
    EXPECT_EQ(reason, QStringLiteral("диск доступен только для чтения"));
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
}

TEST(AtomicSave, AnExistingFileKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.ini"));
    writeBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Replacing the file must carry over its 0640 mode rather than the temporary's own.
    ASSERT_TRUE(writeBytesAtomically(path, "new"));
    // The mask keeps only permission flags. Qt reports the User bits alongside the Owner bits
    // because the test process owns the file.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                           | QFile::WriteUser | QFile::ReadGroup);
}

TEST(AtomicSave, StaleTemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    QTemporaryDir dir;
    // Writes a 1000-byte file with the given mode and moves its access and modification times
    // ageSeconds into the past.
    const auto make = [&](const char* name, mode_t mode, int ageSeconds) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeBytes(path, QByteArray(1000, 'x'));
        ::chmod(QFile::encodeName(path).constData(), mode);
        const time_t when = ::time(nullptr) - ageSeconds;
        const utimbuf times{when, when};
        ::utime(QFile::encodeName(path).constData(), &times);
    };
    make("events.txt.aB3dE9", 0600, 120);   // ours, left by a killed save: removed
    make("events.txt.QwErTy", 0600, 3600);  // ours, by an older version: removed
    make("events.txt.Zx81Kp", 0600, 5);     // a save that may still run: kept
    make("events.txt.backup", 0600, 3600);  // the user's own copy: kept
    make("events.txt.Ab12Cd", 0644, 3600);  // not private, so not ours: kept
    make("other.txt.aB3dE9", 0600, 3600);   // another file's: kept

    // The save to events.txt sweeps away stale temporaries beside it. The names are sorted before
    // comparing, so the listing order does not matter.
    ASSERT_TRUE(writeBytesAtomically(dir.filePath(QStringLiteral("events.txt")), "new\r\n"));
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("events.txt"), QStringLiteral("events.txt.Ab12Cd"),
                                  QStringLiteral("events.txt.Zx81Kp"), QStringLiteral("events.txt.backup"),
                                  QStringLiteral("other.txt.aB3dE9")}));
}

TEST(AtomicSave, ReadingSaysWhyAFileCannotBeRead)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes the file one byte over kTextFileSizeLimit without writing its data.
        ASSERT_TRUE(file.resize(kTextFileSizeLimit + 1));  // sparse: no disk taken
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        QString path;
        bool exists;
        QString reason;
    } cases[] = {
        {huge, true, QStringLiteral("файл слишком большой (больше 256 МБ)")},
        {fifo, true, QStringLiteral("это не обычный файл")},
        {dir.path(), true, QStringLiteral("это папка, а не файл")},
        {dir.filePath(QStringLiteral("missing")), false, QStringLiteral("файл не найден")},
    };
    for (const auto& c : cases) {
        // For every case readFileChecked returns no bytes; exists is false only for the missing
        // path, and reason holds the text shown to the user.
        const FileRead read = readFileChecked(c.path);
        EXPECT_FALSE(read.bytes.has_value()) << c.path.toStdString();
        EXPECT_EQ(read.exists, c.exists) << c.path.toStdString();
        EXPECT_EQ(read.reason, c.reason) << c.path.toStdString();
    }
}
