/*
 * Checks the events file end to end through the global Events and Groups models.
 * LoadEventsAndGroups parses bar-separated event lines and "g" group lines into Events.EventsList
 * and Groups.GroupsList, and SaveEventsAndGroups writes them back; each returns 0 or -1. The
 * fixture resets that shared model before each test and points at events.txt in a fresh temporary
 * folder. Tests fill the lists either by loading bytes or by pushing records, then compare the
 * bytes a save produces. The cases cover Windows-1251 by default, byte order marks on reading,
 * UTF-8 with a mark when text needs it, colour names, defaults for bad fields, and failed reads
 * and saves that must leave the old file whole.
 */
#include "model/color_text.h"
#include "model/events.h"
#include "model/events_file.h"
#include "model/events_file_sync.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sys/stat.h>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

class EventsFileTest : public ::testing::Test {
protected:
    // resetModel comes first because Events and Groups are globals that keep whatever the previous
    // test loaded. The path lies inside dir, which is deleted together with the fixture.
    void SetUp() override
    {
        test::resetModel();
        path = dir.filePath(QStringLiteral("events.txt"));
    }
    // Clock::reset undoes any clock change made during the test, so the tests that follow in the
    // same binary start from the normal clock.
    void TearDown() override { Clock::reset(); }

    // Writes the raw bytes as the events file and loads it. It returns the loader's code: 0 on
    // success, and -1 when the file cannot be read, as the later tests expect.
    int loadBytes(const QByteArray& bytes)
    {
        test::writeBytes(path, bytes);
        return Events.LoadEventsAndGroups(path);
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST_F(EventsFileTest, ReadsTheDocumentedExampleInWindows1251)
{
    // Event lines hold date, group id, period, description, email, phone and SID in that order.
    // Group lines start with "g" and hold id, period, name, colour and image index. Empty fields
    // load as empty strings.
    ASSERT_EQ(loadBytes(encodeWindows1251(QStringLiteral(
                  "05.03.1980|86401500|0|День рождения Ивана||9021234567||\r\n"
                  "g|86401500|3|Дни рождения|clRed|2|\r\n"))),
              0);
    ASSERT_EQ(Events.EventsList.size(), 1u);
    ASSERT_EQ(Groups.GroupsList.size(), 1u);
    const TReminderEvent& e = *Events.EventsList[0];
    EXPECT_EQ(e.EventDate, QStringLiteral("05.03.1980"));
    EXPECT_EQ(e.EventGroup, QStringLiteral("86401500"));
    EXPECT_EQ(e.EventPeriod, 0);
    EXPECT_EQ(e.EventDescription, QStringLiteral("День рождения Ивана"));
    EXPECT_EQ(e.Email, QString());
    EXPECT_EQ(e.Phone, QStringLiteral("9021234567"));
    EXPECT_EQ(e.SID, QString());
    // EventDateNum is derived from the date at load time, and only its sign is checked: a valid
    // date gives a positive number.
    EXPECT_GT(e.EventDateNum, 0);
    const TReminderGroup& g = *Groups.GroupsList[0];
    EXPECT_EQ(g.GroupId, QStringLiteral("86401500"));
    EXPECT_EQ(g.GroupPeriod, 3);
    EXPECT_EQ(g.GroupName, QStringLiteral("Дни рождения"));
    // The colour name clRed is stored as its numeric value, 0x000000FF.
    EXPECT_EQ(g.GroupColor, 0x000000FFu);
    EXPECT_EQ(g.ImageIndex, 2);
}

TEST_F(EventsFileTest, AbsentAndUnusableFieldsTakeTheirDefaults)
{
    // Six lines give three events and three groups, each missing or garbling fields. A line
    // holding only a date, or only "g", still yields a record, with "00" for the id and "Loading
    // Error" for the description or name. A period written "$10" is read as hex, giving 16, while
    // 99999999999 overflows an int and falls back to 0. The same fallback to 0 applies to "x" as a
    // period, "pink" as a colour and "abc" as an image index.
    ASSERT_EQ(loadBytes(encodeWindows1251(QStringLiteral(
                  "05.03.1980\r\n"
                  "g\r\n"
                  "g|5|2|Пять полей|clred\r\n"
                  "g|6|x|Плохие числа|pink|abc|\r\n"
                  "01.01.2000|1|$10|hex period|||\r\n"
                  "01.01.2000|1|99999999999|too big|||\r\n"))),
              0);
    ASSERT_EQ(Events.EventsList.size(), 3u);
    const TReminderEvent& dateOnly = *Events.EventsList[0];
    EXPECT_EQ(dateOnly.EventGroup, QStringLiteral("00"));
    EXPECT_EQ(dateOnly.EventPeriod, 0);
    EXPECT_EQ(dateOnly.EventDescription, QStringLiteral("Loading Error"));
    EXPECT_TRUE(dateOnly.Email.isEmpty() && dateOnly.Phone.isEmpty() && dateOnly.SID.isEmpty());
    EXPECT_EQ(Events.EventsList[1]->EventPeriod, 16);
    EXPECT_EQ(Events.EventsList[2]->EventPeriod, 0);

    ASSERT_EQ(Groups.GroupsList.size(), 3u);
    const TReminderGroup& bare = *Groups.GroupsList[0];
    EXPECT_EQ(bare.GroupId, QStringLiteral("00"));
    EXPECT_EQ(bare.GroupPeriod, 0);
    EXPECT_EQ(bare.GroupName, QStringLiteral("Loading Error"));
    EXPECT_EQ(bare.GroupColor, 0u);
    EXPECT_EQ(bare.ImageIndex, 0);
    // The colour name matches regardless of case ("clred"), and a five-field group with no image
    // index gets 0.
    EXPECT_EQ(Groups.GroupsList[1]->GroupColor, 0x000000FFu);
    EXPECT_EQ(Groups.GroupsList[1]->ImageIndex, 0);
    EXPECT_EQ(Groups.GroupsList[2]->GroupPeriod, 0);
    EXPECT_EQ(Groups.GroupsList[2]->GroupColor, 0u);
    EXPECT_EQ(Groups.GroupsList[2]->ImageIndex, 0);
}

TEST(ColorText, NamesHexAndDecimal)
{
    // textToColor accepts a colour name in any case, "$" followed by hex digits, or a decimal
    // number. It returns an empty optional for unknown names and for empty text. System colour
    // names map into the 0xFF000000 range, and clDefault maps to 0x20000000.
    EXPECT_EQ(textToColor(QStringLiteral("clred")), 0x000000FFu);
    EXPECT_EQ(textToColor(QStringLiteral("CLMONEYGREEN")), 0x00C0DCC0u);
    EXPECT_EQ(textToColor(QStringLiteral("$00C08080")), 0x00C08080u);
    EXPECT_EQ(textToColor(QStringLiteral("255")), 255u);
    EXPECT_EQ(textToColor(QStringLiteral("clWindowText")), 0xFF000008u);
    EXPECT_EQ(textToColor(QStringLiteral("clMenuBar")), 0xFF00001Eu);
    EXPECT_EQ(textToColor(QStringLiteral("clDefault")), 0x20000000u);
    EXPECT_FALSE(textToColor(QStringLiteral("pink")).has_value());
    EXPECT_FALSE(textToColor(QString()).has_value());

    // colorToText goes the other way. A value that has a name gets that name in its canonical
    // spelling, and any other value gets "$" plus eight upper-case hex digits, so 0x00abcdef
    // becomes "$00ABCDEF".
    EXPECT_EQ(colorToText(0x000000FFu), QStringLiteral("clRed"));
    EXPECT_EQ(colorToText(0x00C08080u), QStringLiteral("$00C08080"));
    EXPECT_EQ(colorToText(0x00A4A0A0u), QStringLiteral("clMedGray"));
    EXPECT_EQ(colorToText(0xFF000000u), QStringLiteral("clScrollBar"));
    EXPECT_EQ(colorToText(0xFF000019u), QStringLiteral("$FF000019"));  // index 25 has no name
    EXPECT_EQ(colorToText(0x1FFFFFFFu), QStringLiteral("clNone"));
    EXPECT_EQ(colorToText(0x00abcdefu), QStringLiteral("$00ABCDEF"));
}

TEST_F(EventsFileTest, TextFieldsReadBackExactly)
{
    // Spaces at the ends and doubled inside, a tab, plus signs, quotes and an equals sign must all
    // survive a save and reload unchanged, so neither side may trim or quote fields.
    const QStringList descriptions = {QStringLiteral("  Встреча  с  друзьями "), QStringLiteral("C++ и ++"),
                                      QStringLiteral("табуляция\tвнутри"), QStringLiteral("a=b; \"кавычки\"")};
    for (const QString& d : descriptions) {
        auto e = std::make_shared<TReminderEvent>();
        e->EventDate = QStringLiteral("01.02.2003");
        e->EventGroup = QStringLiteral("1");
        e->EventDescription = d;
        Events.EventsList.push_back(e);
    }
    // The records are pushed straight into the list, so the save works on records that never came
    // from a file; the reload then replaces the list with what was written.
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
    ASSERT_EQ(Events.EventsList.size(), std::size_t(descriptions.size()));
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        EXPECT_EQ(Events.EventsList[std::size_t(i)]->EventDescription, descriptions[i]);
}

TEST_F(EventsFileTest, SaveWritesEventsThenGroupsInWindows1251WithCrLf)
{
    // The input mixes LF, CR and CRLF line ends and puts the groups first. The save writes every
    // event in list order, then every group, each ending in CRLF. The "Отчёт" line had only three
    // trailing bars and comes back with four, because every event line is written with all seven
    // fields and a closing bar. A negative period such as -5 is kept as it was.
    ASSERT_EQ(loadBytes(encodeWindows1251(QStringLiteral(
                  "g|1|3|Дни рождения|$00C08080|2|\n"
                  "05.03.1980|1|0|Иван|ivan@mail.ru|9021234567|777|\n"
                  "g|2|-1|Работа|clNavy|0|\r"
                  "06.03.1980|2|-5|Отчёт|||\n"))),
              0);
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_EQ(test::readBytes(path), encodeWindows1251(QStringLiteral(
                                         "05.03.1980|1|0|Иван|ivan@mail.ru|9021234567|777|\r\n"
                                         "06.03.1980|2|-5|Отчёт||||\r\n"
                                         "g|1|3|Дни рождения|$00C08080|2|\r\n"
                                         "g|2|-1|Работа|clNavy|0|\r\n")));
}

TEST_F(EventsFileTest, MissingFileGivesEmptyListsAndSavingWritesAnEmptyFile)
{
    // loadLines leaves an old record in the model, so the empty lists prove that loading a missing
    // file clears them rather than keeping them. A missing file still counts as success, 0.
    test::loadLines(dir, {QStringLiteral("01.01.2000|1|0|старое||||")});
    ASSERT_EQ(Events.LoadEventsAndGroups(dir.filePath(QStringLiteral("absent.txt"))), 0);
    EXPECT_TRUE(Events.EventsList.empty());
    EXPECT_TRUE(Groups.GroupsList.empty());
    // Saving empty lists still creates the file, with zero bytes.
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(test::readBytes(path), QByteArray());

    // A folder is no file: reported, read as empty, and never written over.
    ASSERT_EQ(Events.LoadEventsAndGroups(dir.path()), -1);
    EXPECT_TRUE(Events.EventsList.empty());
    // unreadableEventsFileReason gives the text shown to the user for a path that cannot be read.
    EXPECT_EQ(unreadableEventsFileReason(dir.path()), QStringLiteral("это папка, а не файл"));
}

TEST_F(EventsFileTest, ByteOrderMarksAreHonoured)
{
    // The description holds Cyrillic and an emoji outside the Basic Multilingual Plane. The UTF-16
    // cases therefore need a surrogate pair, and the UTF-8 case a four-byte sequence.
    const QString line = QStringLiteral("05.03.1980|1|0|Ёлка 🎄|||");
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"utf-8", QByteArray("\xEF\xBB\xBF") + line.toUtf8()},
        {"utf-16le", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2)},
    };
    for (const auto& f : files) {
        ASSERT_EQ(loadBytes(f.bytes), 0);
        ASSERT_EQ(Events.EventsList.size(), 1u) << f.name;
        EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("Ёлка 🎄")) << f.name;
    }
    // The big-endian file is built by hand, high byte first for each code unit. Iterating QChar
    // walks code units, so the emoji goes out as its two surrogates.
    QByteArray be("\xFE\xFF");
    for (QChar c : line) {
        be.append(char(c.unicode() >> 8));
        be.append(char(c.unicode() & 0xFF));
    }
    ASSERT_EQ(loadBytes(be), 0);
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("Ёлка 🎄"));
}

TEST_F(EventsFileTest, BarsAndLineBreaksInsideFieldsNeverSplitARecord)
{
    // The description holds CRLF, LF, a lone CR and a bar, and the email holds a bar. Written raw,
    // any of these would end a line or split a field.
    auto e = std::make_shared<TReminderEvent>();
    e->EventDate = QStringLiteral("01.02.2003");
    e->EventGroup = QStringLiteral("1");
    e->EventDescription = QStringLiteral("первая строка\r\nвторая|третья\nчетвёртая\rпятая");
    e->Email = QStringLiteral("a|b@c.ru");
    Events.EventsList.push_back(e);
    auto g = std::make_shared<TReminderGroup>();
    g->GroupId = QStringLiteral("1");
    g->GroupName = QStringLiteral("Группа|с чертой\n");
    Groups.GroupsList.push_back(g);

    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    // Exactly two CRLF pairs, one per record, show that no line break inside a field reached the
    // file.
    EXPECT_EQ(test::readBytes(path).count("\r\n"), 2);
    ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
    ASSERT_EQ(Events.EventsList.size(), 1u);
    ASSERT_EQ(Groups.GroupsList.size(), 1u);
    // A bar comes back as the broken bar "¦", and each line break, with CRLF counted as one, comes
    // back as a single space. The group name's trailing newline therefore becomes a trailing
    // space. The empty phone and the zero group period show that no bar shifted the later fields.
    EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("первая строка вторая¦третья четвёртая пятая"));
    EXPECT_EQ(Events.EventsList[0]->Email, QStringLiteral("a¦b@c.ru"));
    EXPECT_EQ(Events.EventsList[0]->Phone, QString());
    EXPECT_EQ(Groups.GroupsList[0]->GroupName, QStringLiteral("Группа¦с чертой "));
    EXPECT_EQ(Groups.GroupsList[0]->GroupPeriod, 0);
}

TEST_F(EventsFileTest, TextOutsideWindows1251MakesTheFileUtf8WithByteOrderMark)
{
    // Text that Windows-1251 can hold is saved in it, with no byte order mark.
    test::loadLines(dir, {QStringLiteral("01.01.2000|1|0|Обычный текст||||")});
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_FALSE(test::readBytes(path).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(test::readBytes(path), encodeWindows1251(QStringLiteral("01.01.2000|1|0|Обычный текст||||\r\n")));

    // An emoji and Chinese characters have no Windows-1251 byte. The next save therefore switches
    // the whole file to UTF-8 behind a mark, and the reload reads them back.
    Events.EventsList[0]->EventDescription = QStringLiteral("Праздник 🎉 中秋节");
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_TRUE(test::readBytes(path).startsWith("\xEF\xBB\xBF"));
    ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
    EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("Праздник 🎉 中秋节"));
}

TEST_F(EventsFileTest, TextThatBeginsLikeAByteOrderMarkIsSavedAsUtf8AndReadsBack)
{
    // In Windows-1251 «яю» is FF FE, «юя» FE FF and «п»ї» EF BB BF: the marks of UTF-16 and UTF-8.
    for (const char* start : {"яю", "юя", "п»ї"}) {
        // Written in Windows-1251, each of these dates would start the file with bytes a reader
        // takes for a mark. The save must therefore choose UTF-8 with its own mark. The date field
        // stays as written even though it is no date, and the second line checks that the rest of
        // the file still reads.
        const QString first = QString::fromUtf8(start) + QStringLiteral("01.2000|1|0|Первое||||");
        const QString second = QStringLiteral("02.02.2000|1|0|Второе||||");
        test::loadLines(dir, {first, second});
        ASSERT_EQ(Events.EventsList.size(), 2u) << start;
        ASSERT_EQ(Events.SaveEventsAndGroups(path), 0) << start;
        EXPECT_TRUE(test::readBytes(path).startsWith("\xEF\xBB\xBF")) << start;
        ASSERT_EQ(Events.LoadEventsAndGroups(path), 0) << start;
        ASSERT_EQ(Events.EventsList.size(), 2u) << start;
        EXPECT_EQ(Events.EventsList[0]->EventDate, QString::fromUtf8(start) + QStringLiteral("01.2000")) << start;
        EXPECT_EQ(Events.EventsList[1]->EventDescription, QStringLiteral("Второе")) << start;
    }
}

TEST_F(EventsFileTest, AnEventsFileThatIsAPipeIsReportedAndNeverWrittenOver)
{
    // A named pipe is made at the events path; the test stops at once if it cannot be created.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The record pushed here must be gone after the failed load, which shows that a load returning
    // -1 still empties the list.
    Events.EventsList.push_back(std::make_shared<TReminderEvent>());
    EXPECT_EQ(Events.LoadEventsAndGroups(path), -1);  // before: blocked for ever
    EXPECT_TRUE(Events.EventsList.empty());
    EXPECT_EQ(unreadableEventsFileReason(path), QStringLiteral("это не обычный файл"));
    // Saving is refused as well, and stat shows the path is still a FIFO, not replaced by a
    // regular file.
    EXPECT_EQ(Events.SaveEventsAndGroups(path), -1);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(EventsFileTest, BlankLinesAreSkippedAndUnreadableDatesKeptAsWritten)
{
    // Empty and whitespace-only lines produce no record. 29.02.1980 is a real day in a leap year,
    // so its EventDateNum is positive. 31 February and a date written in words both give 0, but
    // their records are kept.
    ASSERT_EQ(loadBytes(encodeWindows1251(QStringLiteral(
                  "\r\n   \r\n29.02.1980|1|0|Високосный||||\r\n\r\n31.02.1980|1|0|Нет такого дня||||\r\n"
                  "когда-то|1|0|Непонятно когда||||\r\n"))),
              0);
    ASSERT_EQ(Events.EventsList.size(), 3u);
    EXPECT_GT(Events.EventsList[0]->EventDateNum, 0);
    EXPECT_EQ(Events.EventsList[1]->EventDateNum, 0);
    EXPECT_EQ(Events.EventsList[2]->EventDateNum, 0);
    // The save writes each date exactly as loaded and drops the blank lines, so a date that cannot
    // be parsed is neither lost nor rewritten.
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_EQ(test::readBytes(path), encodeWindows1251(QStringLiteral(
                                         "29.02.1980|1|0|Високосный||||\r\n"
                                         "31.02.1980|1|0|Нет такого дня||||\r\n"
                                         "когда-то|1|0|Непонятно когда||||\r\n")));
}

TEST_F(EventsFileTest, FailedSaveReportsMinusOneAndLeavesTheOldFileWhole)
{
    // before holds the bytes of a good save, which every failure below must leave untouched.
    test::loadLines(dir, {QStringLiteral("01.01.2000|1|0|Сохранённое||||")});
    const QByteArray before = test::readBytes(path);

    // A path whose folder does not exist makes the save return -1.
    EXPECT_EQ(Events.SaveEventsAndGroups(dir.filePath(QStringLiteral("no-such-folder/events.txt"))), -1);

    // A folder that cannot be written to: the rename over the old file cannot happen either.
    if (::geteuid() != 0) {
        // root ignores permission bits, so a read-only folder would not stop its save; this case
        // runs only for other users. Write permission is restored before the file is read back,
        // which also lets the temporary folder be removed.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Events.EventsList[0]->EventDescription = QStringLiteral("Изменённое");
        EXPECT_EQ(Events.SaveEventsAndGroups(path), -1);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(test::readBytes(path), before);
    }
    // A disk that fills up during the save: the file-size limit makes the writes fail part way.
    for (int i = 0; i < 2000; ++i)
        Events.EventsList.push_back(std::make_shared<TReminderEvent>(*Events.EventsList[0]));
    // The 2000 copies make the file far larger than the 4096-byte limit set below, so the writes
    // stop part way. Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process;
    // ignoring the signal makes the write fail with an error the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ::getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit small = previousLimit;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit and the handler are restored right after the save, before any check, so the rest
    // of the test and later tests write normally.
    const int fullDiskResult = Events.SaveEventsAndGroups(path);
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(fullDiskResult, -1);
    // The old file keeps its bytes, so the partial write did not land in the file itself.
    EXPECT_EQ(test::readBytes(path), before);

    // A path that is a folder cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Saving onto a path that is a directory fails rather than replacing it.
    EXPECT_EQ(Events.SaveEventsAndGroups(dir.filePath(QStringLiteral("folder"))), -1);
    // Nothing but the events file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("events.txt")});
}

TEST_F(EventsFileTest, EveryWindows1251ByteSurvivesALoadAndASave)
{
    // Every byte from 0x20 to 0xFF except the bar, which would split the field, goes into one
    // description.
    QByteArray description;
    for (int b = 0x20; b < 0x100; ++b) {
        if (b != '|')
            description.append(char(b));
    }
    const QByteArray line = "01.01.2000|1|0|" + description + "||||\r\n";
    // The raw bytes carry no mark, so they are read as Windows-1251. The save must find every
    // decoded character encodable in Windows-1251 again and write the same bytes; otherwise the
    // file would turn into UTF-8 and fail the comparison.
    ASSERT_EQ(loadBytes(line), 0);
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_EQ(test::readBytes(path), line);
}
