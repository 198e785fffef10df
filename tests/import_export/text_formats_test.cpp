/*
 * Tests the text formats at the edges of the program: quoted-printable coding, encoding detection
 * of imported bytes, vCard export and import, Mindlet list import, and conversion between vCard
 * birthdays and event dates. Exports go into the fixture's temporary folder and are read back,
 * either into the same list or into a fresh TEvents. The round-trip and import tests show that an
 * import appends only cards whose description is not already in the list, so a second load of the
 * same file returns 0. Each fixture test starts from test::resetModel, and several tests read
 * stored sample files through test::dataFile.
 */
#include "import_export/imported_text.h"
#include "import_export/mnl_file.h"
#include "import_export/quoted_printable.h"
#include "import_export/vcard_birthday.h"
#include "import_export/vcard_file.h"
#include "platform/text_file.h"
#include "test_events.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// Every event made here has the readable date 12.03.1980, so its day number is nonzero and the
// export writes a birthday line for it; the round-trip test expects that date back.
TReminderEventPtr event(const QString& description, const QString& email = {}, const QString& phone = {})
{
    return test::makeEvent(QStringLiteral("12.03.1980"), description, email, phone);
}


// Keeps list order, so a comparison checks both which events were appended and in what order.
QStringList descriptions(const TEvents& events)
{
    QStringList out;
    for (const auto& e : events.EventsList)
        out.append(e->EventDescription);
    return out;
}

// SetUp resets the shared model before each test; dir is a fresh temporary folder removed with the
// fixture, and list is both the source of exports and the target of imports.
class TextFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetModel(); }
    // Only joins the name onto the temporary folder and creates nothing, so a name with subfolders
    // such as no/such/folder points at a folder that does not exist.
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    TEvents list;
};

}  // namespace

TEST(QuotedPrintable, EncodesBytesBreaksLongLinesAndDecodesBack)
{
    EXPECT_EQ(encodeQuotedPrintable("abc"), QByteArray("abc"));
    // A literal '=' must be escaped as =3D, while a space inside the text stays as it is.
    EXPECT_EQ(encodeQuotedPrintable("a=b c"), QByteArray("a=3Db c"));
    // A space at the end of the text is escaped (=20), since a bare trailing blank would not
    // survive.
    EXPECT_EQ(encodeQuotedPrintable("end "), QByteArray("end=20"));
    EXPECT_EQ(encodeQuotedPrintable("\xC8\xE2"), QByteArray("=C8=E2"));
    // The second argument names extra characters to escape; here ';' becomes =3B, as vCard fields
    // need.
    EXPECT_EQ(encodeQuotedPrintable("a;b", ";"), QByteArray("a=3Bb"));

    // Sixty one-byte characters give 180 encoded characters, far over one line of 76, so soft
    // breaks must appear.
    const QByteArray long1251 = encodeWindows1251(QString(60, QChar(u'ж')));
    const QByteArray encoded = encodeQuotedPrintable(long1251);
    for (const QByteArray& line : encoded.split('\n')) {
        // trimmed() drops the '\r' left by splitting on '\n', so the limit applies to the visible
        // characters.
        EXPECT_LE(line.trimmed().size(), 76);
        // A break never splits an "=XX".
        EXPECT_TRUE(line.trimmed().endsWith('=') || line.trimmed().endsWith("E6")) << line.toStdString();
    }
    // A soft break is '=' followed by CRLF.
    EXPECT_GT(encoded.count("=\r\n"), 0);
    EXPECT_EQ(decodeQuotedPrintable(encoded), long1251);
    // Decoding removes soft breaks and accepts lowercase hex digits: "=c8" gives the byte C8.
    EXPECT_EQ(decodeQuotedPrintable("a=\r\nb=3D=c8"), QByteArray("ab=\xC8"));
    // An '=' not followed by two hex digits is kept literally rather than rejected.
    EXPECT_EQ(decodeQuotedPrintable("50=%"), QByteArray("50=%"));
}

TEST(ImportedText, ByteOrderMarkThenValidUtf8ThenWindows1251)
{
    const QByteArray utf8 = QStringLiteral("Ёлка").toUtf8();
    EXPECT_EQ(importedBytes("\xEF\xBB\xBF" + utf8).encoding, ImportedEncoding::Utf8);
    EXPECT_EQ(importedBytes(utf8).encoding, ImportedEncoding::Utf8);
    EXPECT_EQ(importedBytes(encodeWindows1251(QStringLiteral("Ёлка Фёдора"))).encoding, ImportedEncoding::Windows1251);
    // Pure ASCII is reported as Windows-1251: UTF-8 is chosen only for valid UTF-8 that holds
    // non-ASCII bytes.
    EXPECT_EQ(importedBytes("plain ascii").encoding, ImportedEncoding::Windows1251);
    // FF FE followed by the two UTF-16 code units of the literal; the mark selects the encoding,
    // and decoding gives the text back.
    const ImportedBytes utf16 = importedBytes(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"Ёж"), 4));
    EXPECT_EQ(decodeImported(utf16.bytes, utf16.encoding), QStringLiteral("Ёж"));
    // A truncated sequence is not UTF-8.
    EXPECT_FALSE(isUtf8WithNonAscii(utf8.left(utf8.size() - 1)));
}

// With an empty date no birthday line is written; name lines are quoted-printable even for ASCII,
// EMAIL and TEL appear even when empty, and REV holds a fixed stamp, which is why the whole output
// can be compared byte for byte.
TEST_F(TextFormatsTest, ExportOfOneAsciiEventIsTheEightLines)
{
    list.EventsList.push_back(test::makeEvent(QString(), QStringLiteral("abc")));
    ASSERT_EQ(SaveAsCard(list, path(QStringLiteral("a.vcf"))), 1);
    EXPECT_EQ(test::readBytes(path(QStringLiteral("a.vcf"))),
              QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:abc\r\n"
                         "FN;ENCODING=QUOTED-PRINTABLE:abc\r\nEMAIL;PREF;INTERNET:\r\nTEL;WORK;VOICE:\r\n"
                         "REV:20160120T073909Z\r\nEND:VCARD\r\n"));
}

TEST_F(TextFormatsTest, ExportWritesWindows1251QuotedPrintableAndTrimmedContacts)
{
    // Blanks around the e-mail and the phone must be trimmed in the output.
    list.EventsList.push_back(event(QStringLiteral("Иван"), QStringLiteral(" ivan@example.ru "), QStringLiteral(" 89031112233 ")));
    ASSERT_EQ(SaveAsCard(list, path(QStringLiteral("b.vcf"))), 1);
    const QByteArray bytes = test::readBytes(path(QStringLiteral("b.vcf")));
    // Cyrillic is written as Windows-1251 bytes, then escaped as quoted-printable.
    EXPECT_TRUE(bytes.contains("N;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=ED\r\n"));
    EXPECT_TRUE(bytes.contains("EMAIL;PREF;INTERNET:ivan@example.ru\r\n"));
    EXPECT_TRUE(bytes.contains("TEL;WORK;VOICE:89031112233\r\n"));
}

TEST_F(TextFormatsTest, RoundTripOfOwnExportAppendsNothing)
{
    // Long Russian descriptions (soft line breaks), separators, blanks at the ends, text beyond
    // Windows-1251, an empty description.
    const QStringList texts = {
        QStringLiteral("День рождения Александры Константиновны Преображенской-Старобогатырской, подарить книгу"),
        QStringLiteral("Годовщина: свадьбы; родителей \\ дома"),
        QStringLiteral(" пробелы по краям "),
        QStringLiteral("C++ и = в тексте"),
        QStringLiteral("Праздник 🎉 漢字"),
        QStringLiteral("abc"),
        QString(),
    };
    for (const QString& t : texts)
        list.EventsList.push_back(event(t, QStringLiteral("x@example.ru"), QStringLiteral("+7 900 000-00-00")));
    const QString file = path(QStringLiteral("round.vcf"));
    // SaveAsCard returns the number of cards written, one for each event, the empty description
    // included.
    ASSERT_EQ(SaveAsCard(list, file), int(texts.size()));
    EXPECT_TRUE(test::readBytes(file).contains("=\r\n")) << "long descriptions are broken by soft line breaks";
    // Loading back into the list that produced the file appends nothing, since every description
    // is already present.
    EXPECT_EQ(LoadFromvCard(list, file), 0);
    EXPECT_EQ(int(list.EventsList.size()), int(texts.size()));

    TEvents fresh;
    // A fresh list takes all seven cards, with blanks at the ends, characters outside Windows-1251
    // and the empty description coming back exactly.
    ASSERT_EQ(LoadFromvCard(fresh, file), int(texts.size()));
    EXPECT_EQ(descriptions(fresh), texts);
    EXPECT_EQ(fresh.EventsList[0]->Email, QStringLiteral("x@example.ru"));
    EXPECT_EQ(fresh.EventsList[0]->Phone, QStringLiteral("+7 900 000-00-00"));
    EXPECT_EQ(fresh.EventsList[0]->EventDate, QStringLiteral("12.03.1980")) << "the birthday line carries the date";
    // The group is not carried by the card: imported events get an empty group, while makeEvent
    // set "1".
    EXPECT_EQ(fresh.EventsList[0]->EventGroup, QString());
}

TEST_F(TextFormatsTest, FailedExportReportsAndLeavesTheOldFileWhole)
{
    list.EventsList.push_back(event(QStringLiteral("abc")));
    // saveVCardFile reports through FileOutcome: ok, the count written and an error text for the
    // user.
    const FileOutcome missingFolder = saveVCardFile(list, path(QStringLiteral("no/such/folder/a.vcf")));
    EXPECT_FALSE(missingFolder.ok);
    EXPECT_EQ(missingFolder.count, 0);
    EXPECT_FALSE(missingFolder.error.isEmpty());

    const QString old = path(QStringLiteral("old.vcf"));
    test::writeBytes(old, "old content");
    // The folder is made read-only while the old file inside stays readable; the export must then
    // fail and leave the old content untouched.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const int written = SaveAsCard(list, old);
    // Write permission is restored so that QTemporaryDir can remove the folder afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The superuser ignores permission bits, so the checks run only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(written, 0);
        EXPECT_EQ(test::readBytes(old), QByteArray("old content"));
    }
}

TEST_F(TextFormatsTest, NameLinesOfAddressBooks)
{
    // Each card gives the lines placed between BEGIN and END, and the description, phone and
    // e-mail expected from them.
    struct Case {
        const char* card;
        const char* description;
        const char* phone;
        const char* email;
    };
    const Case cases[] = {
        {"N:Иванов;Иван;;;", "Иванов Иван", "", ""},
        {"N:Иванов;;Иван", "Иванов  Иван", "", ""},
        {"N:;Иван;;;", "Иван", "", ""},
        {"N:Иванов;Иван\r\nFN;CHARSET=UTF-8:Ваня", "Ваня", "", ""},
        {"N:Иванов;Иван\r\nFN:Ваня", "Иванов Иван", "", ""},
        {"N:C++ клуб", "C++ клуб", "", ""},
        {"N:Иванов\r\nTEL;CELL:+7 900 000-00-00", "Иванов", "+7 900 000-00-00", ""},
        {"N:A\r\nTEL;CELL:111\r\nTEL;HOME:222", "A", "111", ""},
        {"N:A\r\nTEL;HOME:111\r\nTEL;WORK:222", "A", "222", ""},
        {"N:A\r\nTEL;VALUE=uri:tel:+1-555-0100", "A", "+1-555-0100", ""},
        {"N:A\r\nEMAIL;INTERNET: a@b.ru extra", "A", "", "a@b.ru"},
        {"N:A\r\nNOTE:call N;TEL;EMAIL", "A", "", ""},
        {"N:A\r\nX-MS-OL-DESIGN;CHARSET=utf-8:<card/>", "A", "", ""},
        {"n:lower;case", "lower case", "", ""},
        {"N:Кто\\; то\\, там", "Кто; то, там", "", ""},
        // Without a name line the full name is the description.
        {"FN:Ваня", "Ваня", "", ""},
        {"N:;;;;\r\nFN:Ваня", "Ваня", "", ""},
        {"FN:Ваня\r\nN:Иванов;Иван", "Иванов Иван", "", ""},
        {"FN:Ваня\r\nFN;CHARSET=UTF-8:Иван", "Иван", "", ""},
        // The e-mail marked preferred, in the forms of each version; else the last.
        {"N:A\r\nEMAIL;PREF;INTERNET:p@x.ru\r\nEMAIL;INTERNET:q@x.ru", "A", "", "p@x.ru"},
        {"N:A\r\nEMAIL:q@x.ru\r\nEMAIL;TYPE=pref:p@x.ru\r\nEMAIL:r@x.ru", "A", "", "p@x.ru"},
        {"N:A\r\nEMAIL;TYPE=INTERNET,PREF:p@x.ru\r\nEMAIL:q@x.ru", "A", "", "p@x.ru"},
        {"N:A\r\nEMAIL;PREF=2:q@x.ru\r\nEMAIL;PREF=1:p@x.ru\r\nEMAIL;PREF=3:r@x.ru", "A", "", "p@x.ru"},
        {"N:A\r\nEMAIL:q@x.ru\r\nEMAIL:p@x.ru", "A", "", "p@x.ru"},
    };
    for (const Case& c : cases) {
        TEvents events;
        // Every case is wrapped in one version 2.1 card; appendVCards parses bytes directly and
        // returns how many events it appended.
        const QByteArray file = "BEGIN:VCARD\r\nVERSION:2.1\r\n" + QByteArray(c.card) + "\r\nEND:VCARD\r\n";
        ASSERT_EQ(appendVCards(events, file), 1) << c.card;
        EXPECT_EQ(events.EventsList[0]->EventDescription, QString::fromUtf8(c.description)) << c.card;
        EXPECT_EQ(events.EventsList[0]->Phone, QString::fromUtf8(c.phone)) << c.card;
        EXPECT_EQ(events.EventsList[0]->Email, QString::fromUtf8(c.email)) << c.card;
    }
}

TEST_F(TextFormatsTest, CardsOutsideBeginAndEndAndDuplicates)
{
    list.EventsList.push_back(event(QStringLiteral("Есть")));
    // Expected reading: the N line before any BEGIN is ignored, "Есть" is already listed, the
    // second "Новый" duplicates the first one of the same file, and the last card lacks END yet
    // still counts, hence 2.
    const QByteArray file = "N:Before\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nN:Есть\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nN:Новый\r\nEND:VCARD\r\n"
                            "TEL:999\r\n"
                            "BEGIN:VCARD\r\nN:Новый\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nN:Без конца\r\nTEL:123";
    // The parser also takes a plain C string.
    EXPECT_EQ(appendVCards(list, file.toStdString().c_str()), 2);
    EXPECT_EQ(descriptions(list), (QStringList{QStringLiteral("Есть"), QStringLiteral("Новый"), QStringLiteral("Без конца")}));
    EXPECT_EQ(list.EventsList[1]->Phone, QString()) << "lines after END:VCARD change no card";
    EXPECT_EQ(list.EventsList[2]->Phone, QStringLiteral("123"));
    // A missing file appends nothing; importVCardFile reports it as not ok, and a folder given as
    // the file is refused as well.
    EXPECT_EQ(LoadFromvCard(list, path(QStringLiteral("absent.vcf"))), 0);
    EXPECT_FALSE(importVCardFile(list, path(QStringLiteral("absent.vcf"))).ok);
    EXPECT_FALSE(importVCardFile(list, dir.path()).ok);
}

TEST_F(TextFormatsTest, AddressBookStyles)
{
    struct Expected {
        const char* description;
        const char* phone;
        const char* email;
    };
    // Each stored sample file is paired with the cards it must yield, in file order.
    const struct {
        const char* file;
        std::vector<Expected> cards;
    } styles[] = {
        {"outlook_21_qp_cp1251.vcf",
         {{"Иван Петров", "+7 (912) 345-67-89", "ivan.petrov@example.ru"},
          {"Общество любителей длинных названий и очень подробных описаний контактов", "", "club@example.ru"}}},
        {"phone_21_charset_utf8.vcf",
         {{"Анна Сидорова", "+79031112233", "anna@example.com"},
          {"Бабушка Зинаида Петровна из деревни Большие Васюки", "+7 4842 55-66-77", ""}}},
        {"contacts_30_utf8.vcf",
         {{"Кузнецов Пётр Ильич", "+7 900 000-00-00", "petr@example.org"},
          {"ООО \\\"Ромашка\\\", склад", "", "sklad@romashka.example"}}},
    };
    for (const auto& style : styles) {
        TEvents events;
        // importVCardFile detects the encoding of the file itself, so the same call serves
        // quoted-printable Windows-1251 and UTF-8 files of versions 2.1 and 3.0.
        const FileOutcome outcome = importVCardFile(events, test::dataFile(QStringLiteral("import_export/") + QLatin1String(style.file)));
        ASSERT_TRUE(outcome.ok) << style.file;
        ASSERT_EQ(outcome.count, int(style.cards.size())) << style.file;
        for (std::size_t i = 0; i < style.cards.size(); ++i) {
            const TReminderEvent& e = *events.EventsList[i];
            EXPECT_EQ(e.EventDescription, QString::fromUtf8(style.cards[i].description)) << style.file;
            EXPECT_EQ(e.Phone, QString::fromUtf8(style.cards[i].phone)) << style.file;
            EXPECT_EQ(e.Email, QString::fromUtf8(style.cards[i].email)) << style.file;
        }
    }
}

TEST_F(TextFormatsTest, MindletFile)
{
    // The event already present must stay first, and the imported rows follow it in file order.
    list.EventsList.push_back(event(QStringLiteral("Уже есть")));
    const FileOutcome outcome = importMnlFile(list, test::dataFile(QStringLiteral("import_export/mindlet.txt")));
    ASSERT_TRUE(outcome.ok);
    struct Row {
        const char* date;
        const char* group;
        int period;
        const char* description;
        bool readableDate;
    };
    // Each row gives the fields the import must place: the date as written, the group, the period,
    // the description, and whether the date is readable, meaning its day number is nonzero.
    const Row rows[] = {
        {"25.12.1990", "01", 3, "Юбилей Маши", true},
        {"25.12", "02", 0, "Сдать отчёт", true},
        {"3102", "01", 2, "Неправильная дата", false},
        {"01.03", "01", 1, "Весна  пришла", true},
        {"15.05", "02", 0, "Loading Error", true},
        {"30.08", "02", 5, "После ошибки", true},
        {"17.09", "01", 2, "С полем сверх", true},
    };
    ASSERT_EQ(outcome.count, int(std::size(rows)));
    ASSERT_EQ(int(list.EventsList.size()), 1 + int(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TReminderEvent& e = *list.EventsList[i + 1];
        EXPECT_EQ(e.EventDate, QString::fromUtf8(rows[i].date)) << i;
        EXPECT_EQ(e.EventGroup, QString::fromUtf8(rows[i].group)) << i;
        EXPECT_EQ(e.EventPeriod, rows[i].period) << i;
        EXPECT_EQ(e.EventDescription, QString::fromUtf8(rows[i].description)) << i;
        EXPECT_EQ(e.EventDateNum != 0, rows[i].readableDate) << i;
    }
    // A second import of the same file finds every description present and adds nothing.
    EXPECT_EQ(LoadFromMNL(list, test::dataFile(QStringLiteral("import_export/mindlet.txt"))), 0) << "nothing twice";
    EXPECT_EQ(LoadFromMNL(list, path(QStringLiteral("absent.txt"))), 0);
    EXPECT_FALSE(importMnlFile(list, path(QStringLiteral("absent.txt"))).ok);
}

TEST_F(TextFormatsTest, MindletLinesOneByOne)
{
    // Eight digits become day.month.year and four digits day.month; an empty field stays empty.
    EXPECT_EQ(mnlDateText(u"25121990"), QStringLiteral("25.12.1990"));
    EXPECT_EQ(mnlDateText(u"2512"), QStringLiteral("25.12"));
    EXPECT_EQ(mnlDateText(u""), QString());
    // Of the five non-blank lines only two are appended: the one with an empty date and the one
    // whose date is free text; the "gFOO" line and the line with an empty description are not.
    EXPECT_EQ(appendMnlText(list, QStringLiteral("gFOO|01|1|Группа\n|01|1|Без даты\n\n2512|01|1|\nUTF8 ✓|01|1|Дата-текст\n")), 2);
    EXPECT_EQ(list.EventsList[0]->EventDate, QString());
    EXPECT_EQ(list.EventsList[1]->EventDate, QStringLiteral("UTF8 ✓"));
    const QString utf8File = path(QStringLiteral("utf8.txt"));
    // A UTF-8 file without a byte order mark and with CRLF endings; the '\r' must not end up in
    // the description.
    test::writeBytes(utf8File, QStringLiteral("0101|01|1|Ёлка без BOM\r\n").toUtf8());
    EXPECT_EQ(LoadFromMNL(list, utf8File), 1);
    EXPECT_EQ(list.EventsList.back()->EventDescription, QStringLiteral("Ёлка без BOM"));
}

TEST_F(TextFormatsTest, ExportWritesContactsBeyondTheCodePageAsUtf8AndReadsThemBack)
{
    list.EventsList = {test::makeEvent(QString(), QStringLiteral("Ли Вэй"), QStringLiteral("李伟@例子.中国"), QStringLiteral("+86 10 1234 5678")),
                       test::makeEvent(QStringLiteral("01.06"), QStringLiteral("Ёжик"), QStringLiteral("ёжик@почта.рф"),
                                       QStringLiteral("☎ 903 123-45-67")),
                       test::makeEvent(QStringLiteral("15.05.1988"), QStringLiteral("Emoji 🎂"), QStringLiteral("party🎉@example.org"),
                                       QStringLiteral("9031234567"))};
    const QString file = path(QStringLiteral("beyond.vcf"));
    ASSERT_EQ(SaveAsCard(list, file), 3);
    // The export is compared byte for byte with a stored reference file, so any change to the
    // output format must update that file too.
    EXPECT_EQ(test::readBytes(file), test::readBytes(test::dataFile(QStringLiteral("import_export/export_beyond_code_page.vcf"))));
    // Characters outside Windows-1251 are written as UTF-8 rather than replaced by '?'.
    EXPECT_FALSE(test::readBytes(file).contains('?')) << "no character is lost to a question mark";

    TEvents fresh;
    // The three cards come back with description, e-mail, phone and date equal to what was
    // written, the empty date included.
    ASSERT_EQ(LoadFromvCard(fresh, file), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fresh.EventsList[i]->EventDescription, list.EventsList[i]->EventDescription) << i;
        EXPECT_EQ(fresh.EventsList[i]->Email, list.EventsList[i]->Email) << i;
        EXPECT_EQ(fresh.EventsList[i]->Phone, list.EventsList[i]->Phone) << i;
        EXPECT_EQ(fresh.EventsList[i]->EventDate, list.EventsList[i]->EventDate) << i;
    }
}

TEST_F(TextFormatsTest, PhonesAndDatesComeBackFromOwnExport)
{
    // As the events file holds them: ten digits from 9, none, and what older versions let in.
    const QStringList phones = {"9031234567", "", "9160000000", "89031112233", "+7 (912) 345-67-89"};
    const QStringList dates = {"25.12.1990", "01.01", "29.02", "29.02.2000", "", "31.02", "5 марта", "12.03.80"};
    // Both lists are walked to the longer length; QStringList::value gives an empty string past
    // the end, so later events have no phone.
    for (qsizetype i = 0; i < std::max(phones.size(), dates.size()); ++i)
        list.EventsList.push_back(test::makeEvent(dates.value(i), QStringLiteral("Контакт %1").arg(i), {}, phones.value(i)));
    const QString file = path(QStringLiteral("trip.vcf"));
    ASSERT_EQ(SaveAsCard(list, file), int(list.EventsList.size()));

    TEvents fresh;
    ASSERT_EQ(LoadFromvCard(fresh, file), int(list.EventsList.size()));
    for (std::size_t i = 0; i < list.EventsList.size(); ++i) {
        const TReminderEvent& was = *list.EventsList[i];
        const TReminderEvent& is = *fresh.EventsList[i];
        EXPECT_EQ(is.Phone, was.Phone) << i;
        // A readable date comes back as written; one the reminders cannot read is not exported.
        const QString expected = was.EventDateNum == 0 ? QString() : was.EventDate == u"12.03.80" ? QStringLiteral("12.03") : was.EventDate;
        EXPECT_EQ(is.EventDate, expected) << i;
        // The day number also survives, including for 29 February with and without a year.
        EXPECT_EQ(is.EventDateNum, was.EventDateNum) << i;
    }
}

TEST(VCardBirthday, FormsOfAddressBooksGiveTheEventDate)
{
    const struct {
        const char* value;
        int omittedYear;
        const char* date;
    } cases[] = {
        {"19900101", 0, "01.01.1990"},
        {"1985-03-14", 0, "14.03.1985"},
        {"19700815T000000", 0, "15.08.1970"},
        {"1970-08-15T00:00:00Z", 0, "15.08.1970"},
        {"19700815t120000+0300", 0, "15.08.1970"},
        {" 2000-02-29 ", 0, "29.02.2000"},
        {"--0520", 0, "20.05"},
        {"--05-20", 0, "20.05"},
        {"--0229", 0, "29.02"},
        {"1604-07-01", 1604, "01.07"},
        {"16040701", 1604, "01.07"},
        {"1604-07-01", 0, "01.07.1604"},
        {"0000-07-01", 0, "01.07"},
        // No day of a month: nothing.
        {"1999-02-29", 0, ""},
        {"19901301", 0, ""},
        {"1990-01-00", 0, ""},
        {"--1320", 0, ""},
        {"---20", 0, ""},
        {"1990-01", 0, ""},
        {"199001011", 0, ""},
        {"circa 1800", 0, ""},
        {"", 0, ""},
        {"19x00101", 0, ""},
        {"-1990101", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventDateOfBirthday(c.value, c.omittedYear), QString::fromUtf8(c.date)) << c.value;
}

TEST(VCardBirthday, EventDatesGiveTheBirthdayLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"25.12.1990", "19901225"}, {"01.01", "--0101"}, {"29.02", "--0229"}, {"29.02.2000", "20000229"},
        // The reminders place 29 February of a common year on the 28th; the year cannot be said.
        {"29.02.1991", "--0229"}, {"12.03.80", "--0312"}, {"12.03.0000", "--0312"},
        {"", ""}, {"31.02", ""}, {"5 марта", ""}, {"25 12", ""}, {"3102", ""},
    };
    for (const auto& [date, birthday] : cases)
        EXPECT_EQ(birthdayOfEventDate(QString::fromUtf8(date)), QByteArray(birthday)) << date;
}

TEST_F(TextFormatsTest, BirthdaysOfAddressBooksBecomeEventDates)
{
    const FileOutcome outcome = importVCardFile(list, test::dataFile(QStringLiteral("import_export/birthdays.vcf")));
    ASSERT_TRUE(outcome.ok);
    const std::pair<const char*, const char*> expected[] = {
        {"Старый Телефон", "01.01.1990"}, {"Почтовый Клиент", "14.03.1985"}, {"Время Дата", "15.08.1970"},
        {"Без года", "20.05"}, {"Яблоков Иван", "01.07"}, {"Приблизительно", ""}, {"Без Дня рождения", ""},
    };
    ASSERT_EQ(outcome.count, int(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TReminderEvent& e = *list.EventsList[i];
        EXPECT_EQ(e.EventDescription, QString::fromUtf8(expected[i].first)) << i;
        EXPECT_EQ(e.EventDate, QString::fromUtf8(expected[i].second)) << i;
        // The import computes the day number as DateConv would, so saving and reloading the events
        // file cannot change it.
        EXPECT_EQ(e.EventDateNum, e.DateConv()) << i;
        EXPECT_EQ(e.EventDateNum != 0, *expected[i].second != 0) << i;
    }
    // Today is 10 March 2026 in these tests: 14 March is this year's, 1 January next year's.
    EXPECT_EQ(list.EventsList[1]->EventDateNum, test::makeEvent(QStringLiteral("14.03.2026"), {})->EventDateNum);
    EXPECT_EQ(list.EventsList[0]->EventDateNum, test::makeEvent(QStringLiteral("01.01.2027"), {})->EventDateNum);
    // The last card has no birthday but still keeps its phone.
    EXPECT_EQ(list.EventsList[6]->Phone, QStringLiteral("+7 900 111-22-33"));
}

TEST_F(TextFormatsTest, CardsKnownByTheirFullNameAndPreferredEmail)
{
    const FileOutcome outcome = importVCardFile(list, test::dataFile(QStringLiteral("import_export/full_name_only_40.vcf")));
    ASSERT_TRUE(outcome.ok);
    ASSERT_EQ(outcome.count, 3);
    EXPECT_EQ(descriptions(list), (QStringList{QStringLiteral("Мария Сергеевна Орлова"), QStringLiteral("Клуб любителей рыбалки"),
                                               QStringLiteral("Петров Пётр")}));
    EXPECT_EQ(list.EventsList[0]->Email, QStringLiteral("maria@example.ru"));
    EXPECT_EQ(list.EventsList[1]->Email, QStringLiteral("club@example.ru"));
    // The third card has several e-mails and the preferred one is taken, not the last.
    EXPECT_EQ(list.EventsList[2]->Email, QStringLiteral("second@example.ru"));
    // These cards have only a full name, and duplicates are still found by it.
    EXPECT_EQ(LoadFromvCard(list, test::dataFile(QStringLiteral("import_export/full_name_only_40.vcf"))), 0) << "known by the full name";
    // A last card without END:VCARD counts by its full name too.
    EXPECT_EQ(appendVCards(list, "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Обрыв"), 1);
    EXPECT_EQ(list.EventsList.back()->EventDescription, QStringLiteral("Обрыв"));
}

TEST_F(TextFormatsTest, Utf16WithoutByteOrderMarkIsRecognised)
{
    for (const char* name : {"utf16le_without_mark.vcf", "utf16be_without_mark.vcf"}) {
        TEvents events;
        const FileOutcome outcome = importVCardFile(events, test::dataFile(QStringLiteral("import_export/") + QLatin1String(name)));
        ASSERT_TRUE(outcome.ok) << name;
        ASSERT_EQ(outcome.count, 2) << name;
        const TReminderEvent& e = *events.EventsList[0];
        EXPECT_EQ(e.EventDescription, QStringLiteral("Смирнова Ольга")) << name;
        EXPECT_EQ(e.Phone, QStringLiteral("+7 916 555-44-33")) << name;
        EXPECT_EQ(e.Email, QStringLiteral("olga@example.ru")) << name;
        EXPECT_EQ(e.EventDate, QStringLiteral("30.11.1975")) << name;
        EXPECT_EQ(events.EventsList[1]->EventDescription, QStringLiteral("Guest")) << name;
    }
    // The same for a Mindlet list; text without zero bytes keeps its own reading.
    const QByteArray mnl = QStringLiteral("2512|01|3|Юбилей\r\n").toUtf8();
    const QString utf16 = path(QStringLiteral("mnl16.txt"));
    // 36 bytes are the 18 UTF-16 code units of the literal without its terminator, and no byte
    // order mark precedes them; the zero bytes are what reveal UTF-16.
    test::writeBytes(utf16, QByteArray(reinterpret_cast<const char*>(u"2512|01|3|Юбилей\r\n"), 36));
    EXPECT_EQ(LoadFromMNL(list, utf16), 1);
    EXPECT_EQ(list.EventsList.back()->EventDescription, QStringLiteral("Юбилей"));
    // UTF-8 has no zero bytes, so it keeps its UTF-8 reading and its bytes are returned unchanged.
    EXPECT_EQ(importedBytes(mnl).encoding, ImportedEncoding::Utf8);
    EXPECT_EQ(importedBytes(mnl).bytes, mnl);
    EXPECT_EQ(importedBytes(encodeWindows1251(QStringLiteral("Ёлка"))).encoding, ImportedEncoding::Windows1251);
}

TEST_F(TextFormatsTest, FoldedAndSoftBrokenLinesJoin)
{
    const FileOutcome outcome = importVCardFile(list, test::dataFile(QStringLiteral("import_export/folded_lines.vcf")));
    ASSERT_TRUE(outcome.ok);
    ASSERT_EQ(outcome.count, 2);
    EXPECT_EQ(list.EventsList[0]->EventDescription, QStringLiteral("Константин Федорович Циолковский"));
    // Unfolding removes only CRLF and the single leading blank, so "(912)" and "345" join with no
    // space.
    EXPECT_EQ(list.EventsList[0]->Phone, QStringLiteral("+7 (912)345-67-89"));
    EXPECT_EQ(list.EventsList[1]->EventDescription, QStringLiteral("Очень Длинное имя которое перенесено много раз"));
    EXPECT_EQ(list.EventsList[1]->Email, QStringLiteral("long@example.ru"));
    // The birthday in the sample file is read after unfolding and comes back as a leap-day date
    // with its year.
    EXPECT_EQ(list.EventsList[1]->EventDate, QStringLiteral("29.02.1980"));

    // A name folded twenty thousand times, a header of many parameters folded inside, and a
    // quoted-printable value broken as often: each comes out whole.
    QByteArray file = "BEGIN:VCARD\r\nN:";
    // Each "ab" line is folded onto the next, so the name joins into 20000 "ab" pairs followed by
    // "c".
    for (int i = 0; i < 20000; ++i)
        file += "ab\r\n ";
    file += "c\r\nEMAIL";
    // The folds fall inside the parameter list, which must be joined before TYPE=PREF is seen.
    for (int i = 0; i < 20000; ++i)
        file += ";X-P=1\r\n ";
    file += ";TYPE=PREF:big@example.ru\r\nNOTE;ENCODING=QUOTED-PRINTABLE:";
    // Every quoted-printable soft break must be joined as well, so that END:VCARD is still found
    // and the card closes.
    for (int i = 0; i < 20000; ++i)
        file += "=41=\r\n";
    file += "B\r\nEND:VCARD\r\n";
    TEvents big;
    // Exactly one card means none of the long joined lines was cut into separate cards.
    ASSERT_EQ(appendVCards(big, file), 1);
    EXPECT_EQ(big.EventsList[0]->EventDescription, QString(QStringLiteral("ab").repeated(20000) + u'c'));
    EXPECT_EQ(big.EventsList[0]->Email, QStringLiteral("big@example.ru"));
}

TEST_F(TextFormatsTest, MindletDatesWithMoreThanDigitsStayAsWritten)
{
    const FileOutcome outcome = importMnlFile(list, test::dataFile(QStringLiteral("import_export/mindlet_spaced_dates.txt")));
    ASSERT_TRUE(outcome.ok);
    const struct {
        const char* date;
        bool readable;
    } rows[] = {{"25 12", false}, {"25.12", true}, {"25.12.1990", true}, {"31-02", false}};
    ASSERT_EQ(outcome.count, int(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TReminderEvent& e = *list.EventsList[i];
        EXPECT_EQ(e.EventDate, QString::fromUtf8(rows[i].date)) << i;
        EXPECT_EQ(e.EventDateNum != 0, rows[i].readable) << i;
        // What the events file gives back after a save is what the import placed.
        EXPECT_EQ(e.EventDateNum, test::makeEvent(e.EventDate, {})->EventDateNum) << i;
    }
}
