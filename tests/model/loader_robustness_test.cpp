/*
 * Feeds the loader 400 generated files: pure random bytes, one very long line, and mutated runs of
 * seed lines. It checks that every non-blank line becomes exactly one record, and that saving
 * reaches a fixed point after one reload. The fixed seed makes every run produce the same files,
 * so a failing round can be replayed by its number.
 */
#include "model/events.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "test_support.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// The seed lines mix well-formed records with hard cases. These include a hex period at the int
// limit and one beyond it, a colour and an image index too large, a period below the int range, a
// date with no year, empty fields, and more fields than a record has.
const char* const kSeedLines[] = {
    "05.03.1980|86401500|0|День рождения Ивана||9021234567||",
    "g|86401500|3|Дни рождения|clRed|2|",
    "29.02.1980|1|$7FFFFFFF|Високосный|a@b.ru|89021234567|12345|",
    "g|1|$FFFFFFFFFF|Переполнение|$123456789|99999999999|",
    "01.01|1|-2147483649|Без года||||",
    "g|||||",
    "||||||||||||||",
    "31.12.9999|x|+|y|z|w|v|u|t|",
};

QByteArray randomBytes(QRandomGenerator& random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

QByteArray mutate(QRandomGenerator& random, QByteArray bytes)
{
    // A lone NUL has length zero for qstrlen, so its insertion length is forced to 1.
    static const char* const kInsertions[] = {"|", "\r", "\n", "\r\n", "g", "$", "$FFFFFFFFF", "-", ".", "\xEF\xBB\xBF",
                                              "\xFF\xFE", "\x00", "\xA6", "99999999999999999999"};
    // Makes between one and eleven edits. Each edit picks a position from 0 to the size, then
    // inserts a token, removes up to seven bytes, cuts off the tail, or inserts up to fifteen
    // random bytes.
    const int edits = int(random.bounded(1, 12));
    for (int i = 0; i < edits; ++i) {
        const int at = bytes.isEmpty() ? 0 : int(random.bounded(bytes.size() + 1));
        switch (random.bounded(4)) {
        case 0: {
            const char* insertion = kInsertions[random.bounded(int(std::size(kInsertions)))];
            bytes.insert(at, insertion, insertion[0] == 0 ? 1 : qsizetype(qstrlen(insertion)));
            break;
        }
        case 1:
            bytes.remove(at, random.bounded(1, 8));
            break;
        case 2:
            bytes.truncate(at);
            break;
        default:
            bytes.insert(at, randomBytes(random, int(random.bounded(1, 16))));
        }
    }
    return bytes;
}

QByteArray generatedFile(QRandomGenerator& random, int round)
{
    // Rounds cycle in fives. Round 0 gives pure noise of up to 4095 bytes. Round 1 gives one line
    // of 100000 to 999999 'x' with a bad hex period in the middle, followed by a good record. The
    // other three rounds give mutated seed lines.
    switch (round % 5) {
    case 0:
        return randomBytes(random, int(random.bounded(0, 4096)));
    case 1: {
        QByteArray huge(int(random.bounded(100000, 1000000)), 'x');
        huge.insert(huge.size() / 2, "|1|$ZZ|");
        return huge + "\r\n" + encodeWindows1251(QString::fromUtf8(kSeedLines[0]));
    }
    default: {
        QString text;
        const int lines = int(random.bounded(1, 40));
        for (int i = 0; i < lines; ++i)
            text += QString::fromUtf8(kSeedLines[random.bounded(int(std::size(kSeedLines)))]) + QStringLiteral("\r\n");
        return mutate(random, encodeWindows1251(text));
    }
    }
}

// Counts lines using the same decodeText and splitLines, skipping those that are only whitespace,
// since the loader drops them.
int nonBlankLines(const QByteArray& bytes)
{
    int count = 0;
    for (const QString& line : splitLines(decodeText(bytes)))
        count += QStringView(line).trimmed().isEmpty() ? 0 : 1;
    return count;
}

}  // namespace

// Whatever a file holds, loading keeps one record per non-blank line, and a save followed by a
// load gives back the same records, byte for byte on the next save.
TEST(LoaderRobustness, GeneratedAndMutatedFilesLoseNoLine)
{
    test::resetModel();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    QRandomGenerator random(1251);
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = generatedFile(random, round);
        test::writeBytes(path, bytes);
        ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
        // Events and groups are added together, because each non-blank line becomes one or the
        // other.
        const std::size_t records = Events.EventsList.size() + Groups.GroupsList.size();
        ASSERT_EQ(records, std::size_t(nonBlankLines(bytes))) << "round " << round;

        ASSERT_EQ(Events.SaveEventsAndGroups(copy), 0);
        const QByteArray firstSave = test::readBytes(copy);
        ASSERT_EQ(Events.LoadEventsAndGroups(copy), 0);
        ASSERT_EQ(Events.EventsList.size() + Groups.GroupsList.size(), records) << "round " << round;
        ASSERT_EQ(Events.SaveEventsAndGroups(copy), 0);
        // The first save may normalise the file; after one more load, the second save must match
        // it byte for byte.
        ASSERT_EQ(test::readBytes(copy), firstSave) << "round " << round;

        isEvent();  // and the selection copes with whatever was read
    }
    Clock::reset();
}
