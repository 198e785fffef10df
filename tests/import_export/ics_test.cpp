// iCalendar files: the text of the export, and the import of calendars as calendar programs
// write them.

#include "import_export/ics_file.h"
#include "import_export/ics_text.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// Each test resets the model to 10 March 2026 and loads its lines from a temporary directory;
// exports use the same day as their reference date.
class IcsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetModel(QDate(2026, 3, 10)); }
    void load(const QStringList& lines) { test::loadLines(dir, lines); }
    // The stamp defaults to 09:30 UTC on the reference day, and only the stamp varies between
    // calls.
    QByteArray exported(const QDateTime& stamp = QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC)) const
    {
        return icsCalendar(Events, QDate(2026, 3, 10), stamp).bytes;
    }
    // The content lines of an export, unfolded.
    static QStringList unfolded(const QByteArray& bytes)
    {
        QString text = QString::fromUtf8(bytes);
        // Removing each CRLF that is followed by a space undoes line folding.
        text.replace(QStringLiteral("\r\n "), QString());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The text ends in CRLF, so the split leaves an empty last piece, which is dropped here.
        lines.removeLast();
        return lines;
    }
    // The lines of the VEVENT whose SUMMARY is `summary`.
    static QStringList eventLines(const QStringList& lines, const QString& summary)
    {
        // Returns the whole block, BEGIN and END lines included, of the first VEVENT holding the
        // exact SUMMARY line, or an empty list if none does. Summaries must be passed escaped, as
        // they appear in the file.
        QStringList current;
        bool inEvent = false;
        for (const QString& line : lines) {
            if (line == u"BEGIN:VEVENT") {
                inEvent = true;
                current.clear();
            }
            if (inEvent)
                current.append(line);
            if (line == u"END:VEVENT" && current.contains(QStringLiteral("SUMMARY:") + summary))
                return current;
            if (line == u"END:VEVENT")
                inEvent = false;
        }
        return {};
    }
    QTemporaryDir dir;
};

}  // namespace

// Commas, semicolons and backslashes gain a backslash, and a newline becomes \n.
TEST(IcsText, EscapesAndUnescapesTextValues)
{
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"line\nnext", "line\\nnext"},
        {"cr\r\nlf", "cr\\nlf"},
        {"Иван", "Иван"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ics::escapeText(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped)) << c.text;
        // Cases with CR are not round-tripped, because CRLF escapes to \n, which unescapes to a
        // lone LF.
        if (std::string_view(c.text).find('\r') == std::string_view::npos) {
            EXPECT_EQ(ics::unescapeText(QString::fromUtf8(c.escaped)), QString::fromUtf8(c.text)) << c.text;
        }
    }
    // Upper-case \N also unescapes to a newline, an unknown escape keeps the character after the
    // backslash, and a lone trailing backslash stays as it is.
    EXPECT_EQ(ics::unescapeText(u"A\\NB\\x\\"), QStringLiteral("A\nBx\\"));
}

TEST(IcsText, FoldsAt75OctetsWithoutSplittingACharacter)
{
    QByteArray out;
    // 8 octets of property name plus 100 two-octet letters make 208 octets, which forces several
    // folds.
    const QByteArray line = "SUMMARY:" + QString(100, QChar(u'ж')).toUtf8();
    ics::appendFolded(out, line);
    QByteArray joined;
    // Splitting on LF leaves an empty piece after the final CRLF, so the loop stops one piece
    // short.
    const QList<QByteArray> physical = out.split('\n');
    for (qsizetype i = 0; i + 1 < physical.size(); ++i) {
        const QByteArray& l = physical[i];
        ASSERT_TRUE(l.endsWith('\r'));
        const QByteArray content = l.chopped(1);
        EXPECT_LE(content.size(), 75);
        // A cut inside a two-octet character would not survive a UTF-8 round trip.
        EXPECT_TRUE(QString::fromUtf8(content).toUtf8() == content) << "a physical line holds whole characters";
        // Continuation lines begin with a single space, which is dropped when the pieces are
        // joined back.
        joined += i == 0 ? content : content.mid(1);
        if (i > 0) {
            EXPECT_EQ(content.front(), ' ');
        }
    }
    EXPECT_EQ(joined, line);
    out.clear();
    // 75 octets is exactly the limit, so no fold follows.
    ics::appendFolded(out, QByteArray(75, 'a'));
    EXPECT_EQ(out, QByteArray(75, 'a') + "\r\n") << "exactly 75 octets stay on one line";
}

TEST_F(IcsTest, ExportWritesYearlyAllDayEventsWithTheWarningPeriodAsAlarm)
{
    // There are eight event lines; the one dated "5 марта" is skipped, leaving seven written.
    load({QStringLiteral("g|1|7|Дни рождения, друзья|clRed|0|"), QStringLiteral("g|3|-1|Скрытые|clGreen|1|"),
          QStringLiteral("12.03.1985|1|0|Иван; Петров, сосед|ivan@example.ru|9031112233||"),
          QStringLiteral("29.02.1980|1|2|Високосный|||"), QStringLiteral("05.01|1|0|Без года|||"),
          QStringLiteral("15.03.2030|1|0|Будущий год|||"), QStringLiteral("10.06.1999|3|0|Никогда|||"),
          QStringLiteral("11.06.1999|3|400|Всегда|||"), QStringLiteral("20.06.1988|9|0|Без группы|||"),
          QStringLiteral("5 марта|1|0|Без даты|||")});
    const IcsCalendar calendar = icsCalendar(Events, QDate(2026, 3, 10), QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(calendar.written, 7);
    EXPECT_EQ(calendar.skipped, 1);
    const QStringList lines = unfolded(calendar.bytes);
    EXPECT_EQ(lines.first(), QStringLiteral("BEGIN:VCALENDAR"));
    EXPECT_TRUE(lines.contains(QStringLiteral("VERSION:2.0")));
    EXPECT_EQ(lines.last(), QStringLiteral("END:VCALENDAR"));

    const QStringList ivan = eventLines(lines, QStringLiteral("Иван\\; Петров\\, сосед"));
    ASSERT_FALSE(ivan.isEmpty());
    // Period 0 falls back to the group's 7, giving TRIGGER:-P7D. DTEND is the day after DTSTART,
    // and e-mail and phone are joined in DESCRIPTION by an escaped newline.
    for (const char* expected : {"DTSTART;VALUE=DATE:19850312", "DTEND;VALUE=DATE:19850313", "RRULE:FREQ=YEARLY",
                                 "CATEGORIES:Дни рождения\\, друзья",
                                 "DESCRIPTION:E-mail: ivan@example.ru\\nТелефон: 9031112233", "DTSTAMP:20260310T093000Z",
                                 "BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:-P7D", "END:VALARM"})
        EXPECT_TRUE(ivan.contains(QString::fromUtf8(expected))) << expected;

    const QStringList leap = eventLines(lines, QStringLiteral("Високосный"));
    EXPECT_TRUE(leap.contains(QStringLiteral("DTSTART;VALUE=DATE:19800229")));
    // A 29 February start repeats on the last day of February, so common years still get the
    // event.
    EXPECT_TRUE(leap.contains(QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1")));
    EXPECT_TRUE(leap.contains(QStringLiteral("TRIGGER:-P2D")));
    // A date without a year starts in the reference year, 2026.
    EXPECT_TRUE(eventLines(lines, QStringLiteral("Без года")).contains(QStringLiteral("DTSTART;VALUE=DATE:20260105")));
    // The reminders never wait for a year to come: neither does the calendar.
    EXPECT_TRUE(eventLines(lines, QStringLiteral("Будущий год")).contains(QStringLiteral("DTSTART;VALUE=DATE:20260315")));
    // Group 3 has -1 in its period field and this event's own period is 0, so the event is written
    // with no alarm.
    const QStringList never = eventLines(lines, QStringLiteral("Никогда"));
    ASSERT_FALSE(never.isEmpty());
    EXPECT_FALSE(never.contains(QStringLiteral("BEGIN:VALARM"))) << "the reminder window never shows it";
    // Period 400 is held to TRIGGER:-P366D.
    EXPECT_TRUE(eventLines(lines, QStringLiteral("Всегда")).contains(QStringLiteral("TRIGGER:-P366D")));
    const QStringList noGroup = eventLines(lines, QStringLiteral("Без группы"));
    // Group 9 has no group line, so the alarm fires on the day itself and no CATEGORIES line is
    // written.
    EXPECT_TRUE(noGroup.contains(QStringLiteral("TRIGGER:PT0S")));
    EXPECT_FALSE(noGroup.join(u'\n').contains(QStringLiteral("CATEGORIES")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Без даты")));
}

TEST_F(IcsTest, UidsStayTheSameInTheNextExportAndDifferBetweenEvents)
{
    load({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("12.03.1985|1|0|Иван|||"),
          QStringLiteral("12.03.1985|1|0|Иван|||"), QStringLiteral("13.03.1985|1|0|Мария|||")});
    // Collects the UID lines in file order.
    const auto uids = [](const QByteArray& bytes) {
        QStringList out;
        for (const QString& line : unfolded(bytes)) {
            if (line.startsWith(QStringLiteral("UID:")))
                out.append(line);
        }
        return out;
    };
    const QStringList first = uids(exported());
    // Three UIDs for three events, two of which come from identical lines.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), 3) << "a repeated event gets a UID of its own";
    // A different stamp leaves the UIDs unchanged, so they do not depend on DTSTAMP.
    EXPECT_EQ(uids(exported(QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC))), first);
}

TEST_F(IcsTest, SavedFileIsUtf8WithCrLfAndShortLines)
{
    // 60 two-octet letters, a space and a four-octet emoji exceed one line, so the summary has to
    // fold without cutting either kind of character.
    load({QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
          QStringLiteral("12.03.1985|1|0|") + QString(60, QChar(u'ж')) + QStringLiteral(" 😀|||")});
    const QString path = dir.filePath(QStringLiteral("out.ics"));
    const FileOutcome outcome = saveIcsFile(Events, path);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.count, 1);
    const QByteArray bytes = test::readBytes(path);
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Each physical line must end in CR before its LF and hold at most 75 octets of content.
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith('\r'));
        EXPECT_LE(line.size() - 1, 75);
    }
    EXPECT_TRUE(unfolded(bytes).contains(QStringLiteral("SUMMARY:") + QString(60, QChar(u'ж')) + QStringLiteral(" 😀")));
    // The extension is added only when it is missing, and ".ICS" in upper case counts as present.
    EXPECT_EQ(icsExportFileName(QStringLiteral("list")), QStringLiteral("list.ics"));
    EXPECT_EQ(icsExportFileName(QStringLiteral("list.ICS")), QStringLiteral("list.ICS"));

    // A folder in the file's place: nothing written, the reason said.
    const FileOutcome failed = saveIcsFile(Events, dir.path());
    // Saving onto the directory path fails and gives a non-empty reason.
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
}

TEST_F(IcsTest, ImportTakesTheYearlyEventsOfABirthdayCalendar)
{
    load({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("g|2|3|Друзья|clRed|0|"),
          QStringLiteral("15.08.1970|1|0|Старый знакомый|||")});
    // Group "2" is passed. The fixture already holds "Старый знакомый" in group 1, so that
    // calendar event is not added again.
    const FileOutcome outcome =
        importIcsFile(Events, test::dataFile(QStringLiteral("import_export/birthdays_calendar.ics")), QStringLiteral("2"));
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(outcome.skipped, 3) << "once, weekly and every other year";
    // One existing event plus three imported ones, with the imported events starting at index 1.
    ASSERT_EQ(Events.EventsList.size(), 4u);
    const struct {
        const char* date;
        const char* description;
        int period;
    } expected[] = {
        {"12.03.1985", "День рождения Ивана Петровича Сидорова, коллеги по отделу продаж и старого друга семьи", 3},
        {"01.01.1990", "Мария", 1},
        {"29.02.1992", "Високосный Федя; тест", 0},
    };
    for (int i = 0; i < 3; ++i) {
        const TReminderEvent& e = *Events.EventsList[std::size_t(i) + 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.EventDate, QString::fromUtf8(expected[i].date));
        EXPECT_EQ(e.EventDescription, QString::fromUtf8(expected[i].description));
        // The period comes from each calendar event's alarm, and is 0 for the leap-day event.
        EXPECT_EQ(e.EventPeriod, expected[i].period);
        EXPECT_EQ(e.EventGroup, QStringLiteral("2"));
        // The numeric date is kept in step with the text date.
        EXPECT_EQ(e.EventDateNum, e.DateConv());
    }
    // The same file again adds nothing: every summary is an event already.
    const FileOutcome again =
        importIcsFile(Events, test::dataFile(QStringLiteral("import_export/birthdays_calendar.ics")), QString());
    // An empty group argument is accepted, while a missing file gives ok false.
    EXPECT_EQ(again.count, 0);
    EXPECT_FALSE(importIcsFile(Events, dir.filePath(QStringLiteral("missing.ics")), QString()).ok);
}

TEST_F(IcsTest, ExportedCalendarImportsBackWithTheSameDatesAndLeads)
{
    load({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("12.03.1985|1|0|Иван, сосед|||"),
          QStringLiteral("29.02.1980|1|2|Високосный|||"), QStringLiteral("31.12.2000|1|10|Новый год|||")});
    const QByteArray bytes = exported();
    TEvents imported;
    imported.Init();
    // Imports the export into a fresh list under group "1". Event order is kept, so index i of the
    // import matches index i of Events.
    const FileOutcome outcome = appendIcsEvents(imported, bytes, QStringLiteral("1"));
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(outcome.skipped, 0);
    ASSERT_EQ(imported.EventsList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(imported.EventsList[i]->EventDate, Events.EventsList[i]->EventDate);
        EXPECT_EQ(imported.EventsList[i]->EventDescription, Events.EventsList[i]->EventDescription);
    }
    EXPECT_EQ(imported.EventsList[0]->EventPeriod, 7) << "the group's period, as the alarm carried it";
    // Events with their own period get it back unchanged from the alarm.
    EXPECT_EQ(imported.EventsList[1]->EventPeriod, 2);
    EXPECT_EQ(imported.EventsList[2]->EventPeriod, 10);
}

TEST_F(IcsTest, HostileCalendarsCostBoundedTimeAndLeaveTheListUsable)
{
    // 200000 BEGIN:VEVENT lines with no END make an event that never closes.
    QByteArray nested = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 200000; ++i)
        nested += "BEGIN:VEVENT\r\n";
    nested += "DTSTART;VALUE=DATE:19800101\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Глубоко\r\n";
    // The first alarm's trigger is too large for a 64-bit integer and the second is malformed; the
    // extra END:VEVENT lines close nothing.
    QByteArray hostile = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19800102\r\nRRULE:FREQ=YEARLY\r\n"
                         "SUMMARY:Огромная тревога\r\nBEGIN:VALARM\r\nTRIGGER:-P99999999999999999999999W99999999999D\r\n"
                         "END:VALARM\r\nBEGIN:VALARM\r\nTRIGGER:-PXD\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                         "END:VEVENT\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // An unterminated event follows, with a 1 MiB summary and 20000 continuation lines; it must
    // not be counted.
    hostile += "BEGIN:VEVENT\r\nSUMMARY:" + QByteArray(1 << 20, 'a');
    for (int i = 0; i < 20000; ++i)
        hostile += "\r\n a";
    hostile += "\r\n";
    TEvents list;
    list.Init();
    const FileOutcome deep = appendIcsEvents(list, nested, {});
    EXPECT_TRUE(deep.ok);
    EXPECT_EQ(deep.count, 0) << "the event never ends";
    const FileOutcome outcome = appendIcsEvents(list, hostile, {});
    // Only the event that closes properly is counted.
    ASSERT_EQ(outcome.count, 1);
    EXPECT_EQ(list.EventsList.front()->EventDescription, QStringLiteral("Огромная тревога"));
    EXPECT_EQ(list.EventsList.front()->EventPeriod, 366) << "a lead beyond a year is held to a year";
}
