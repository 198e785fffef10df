// The suite's text files as the operating system can hand them over: pipes, devices, huge files,
// and Windows-1251 text that begins like a byte-order mark.

#include "platform/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TextFileTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    const QString fifo = file("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = file("zero");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = file("huge");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kTextFileSizeLimit + 1));  // sparse: takes no room on disk
    }
    const QString folder = file("folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    // Each of these blocked for ever or ended the process with bad_alloc before.
    for (const QString& path : {fifo, zero, huge, folder, file("missing")}) {
        EXPECT_FALSE(readFileBytes(path).has_value()) << path.toStdString();
        const TextFileContent content = readTextFile(path);
        EXPECT_FALSE(content.readable) << path.toStdString();
        EXPECT_TRUE(content.lines.isEmpty()) << path.toStdString();
        EXPECT_FALSE(readWholeTextFile(path).readable) << path.toStdString();
    }

    // A link to a regular file is read like the file; an empty file is readable and empty.
    const QString real = file("real.txt");
    test::writeBytes(real, encodeWindows1251(QStringLiteral("Первая\r\nвторая")));
    const QString link = file("link.txt");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(readTextFile(link).lines, (QStringList{QStringLiteral("Первая"), QStringLiteral("вторая")}));
    const QString empty = file("empty.txt");
    test::writeBytes(empty, {});
    ASSERT_TRUE(readFileBytes(empty).has_value());
    EXPECT_TRUE(readFileBytes(empty)->isEmpty());
}

TEST_F(TextFileTest, Windows1251TextThatBeginsLikeAByteOrderMarkIsWrittenAsUtf8)
{
    struct Case {
        QStringList lines;
        bool utf8;
    } const cases[] = {
        {{QStringLiteral("яюблоко|1|"), QStringLiteral("вторая")}, true},  // FF FE: UTF-16 LE
        {{QStringLiteral("юяблоко")}, true},                                // FE FF: UTF-16 BE
        {{QStringLiteral("п»їтекст")}, true},                                 // EF BB BF: UTF-8
        {{QStringLiteral("яю")}, true},                                      // the mark, then CR LF
        {{QStringLiteral("я"), QStringLiteral("ю")}, false},                 // FF 0D: no mark
        {{QString(), QStringLiteral("яю")}, false},                          // begins with CR LF
        {{QStringLiteral("юбилей")}, false},
        {{QStringLiteral("N=30")}, false},
    };
    const QString path = file("text.txt");
    for (const Case& c : cases) {
        const std::string name = c.lines.join(u'/').toStdString();
        ASSERT_TRUE(writeTextFileAtomically(path, c.lines)) << name;
        const QByteArray bytes = test::readBytes(path);
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8) << name;
        EXPECT_EQ(readTextFile(path).lines, c.lines) << name;
    }
}

TEST_F(TextFileTest, TheFolderIsSyncedAfterTheRename)
{
    QStringList synced;
    setFolderSyncObserver([&](const QString& folder) {
        // The rename has happened by then: the new content is in place.
        EXPECT_EQ(test::readBytes(file("saved.txt")), QByteArray("new\r\n"));
        synced << folder;
    });
    const bool saved = writeTextFileAtomically(file("saved.txt"), {QStringLiteral("new")});
    setFolderSyncObserver({});
    EXPECT_TRUE(saved);
    EXPECT_EQ(synced, QStringList{QDir(dir.path()).absolutePath()});
}

// Bytes and decoded text are split into the same lines, whatever mix of CR, LF and CR LF ends them.
TEST(LineWalk, BytesAndTextGiveTheSameLines)
{
    const char alphabet[] = {'a', 'b', '\r', '\n'};
    std::uint32_t seed = 7;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int length = int(seed % 24);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes.append(alphabet[(seed >> 16) % 4]);
        }
        seed = seed * 1103515245u + 12345u;
        QStringList fromBytes;
        forEachLine(QByteArrayView(bytes), [&](QByteArrayView line) { fromBytes << QString::fromLatin1(line); });
        const QString text = QString::fromLatin1(bytes);
        QStringList fromText;
        forEachLine(QStringView(text), [&](QStringView line) { fromText << line.toString(); });
        ASSERT_EQ(fromBytes, fromText) << bytes.toPercentEncoding().constData();
    }
}
