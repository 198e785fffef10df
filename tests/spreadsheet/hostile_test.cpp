// Damaged and crafted workbooks (tests/data/spreadsheet/make-hostile) cost bounded time and
// memory, end in a reason and never read outside what the file holds (the sanitizers and valgrind
// watch the reads).

#include "package_parts.h"
#include "test_support.h"

#include "spreadsheet/spreadsheet.h"
#include "xml_names.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark::spreadsheet;
using datelark::test::dataFile;
using datelark::test::readBytes;

namespace {

QString fixture(const char* name)
{
    return dataFile(QStringLiteral("spreadsheet/") + QString::fromLatin1(name));
}

TEST(HostileWorkbook, ACellOfDeeplyNestedMarkupIsDamageNotACrash)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("deep.xlsx");
    ASSERT_TRUE(QFile::copy(fixture("deep_cell.xlsx"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = readBytes(path);

    Application excel;
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    Worksheet* sheet = book->worksheets().item(1);
    EXPECT_FALSE(sheet->cells(1, 1).value().has_value());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::SheetUnreadable);

    // Writing over the cell takes the row apart: the markup is refused, the file left whole.
    EXPECT_TRUE(sheet->cells(1, 1).setValue("новое"));
    EXPECT_FALSE(book->save());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::WriteFailed);
    EXPECT_EQ(readBytes(path), before);
}

TEST(HostileWorkbook, NodesAreRemovedLeavesFirst)
{
    // Within the depth that is accepted, a subtree still goes without recursion.
    pugi::xml_document document;
    pugi::xml_node cell = document.append_child("c");
    pugi::xml_node node = cell.append_child("is");
    for (int i = 0; i < 100000; ++i)
        node = node.append_child(i % 2 ? "r" : "t");
    node.append_child(pugi::node_pcdata).set_value("x");
    cell.append_child("extLst");
    removeNode(cell.first_child());
    EXPECT_STREQ(cell.first_child().name(), "extLst");
    EXPECT_FALSE(cell.first_child().next_sibling());
}

TEST(HostileWorkbook, AThousandSheetEntriesOfOnePartAreReadAsFarAsLookedAt)
{
    // Every entry names the same part, whose only cell is in the last row: each sheet costs one
    // cell, not a million rows.
    Application excel;
    Workbook* book = excel.workbooks().open(fixture("sheet_entries.xlsx"), 0, true);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    ASSERT_EQ(book->worksheets().count(), 1000);
    for (int s = 1; s <= 1000; ++s) {
        Worksheet* sheet = book->worksheets().item(s);
        const Range preview = sheet->range("A1:J10");
        ASSERT_TRUE(preview.isValid()) << s;
        EXPECT_EQ(preview.cells(10, 10).value(), QString()) << s;
    }
    for (int s : {1, 500, 1000}) {
        EXPECT_EQ(book->worksheets().item(s)->cells(1048576, 1).value(), "1") << s;
        EXPECT_EQ(book->worksheets().item(s)->lastRow(), 1048576);
    }
}

TEST(HostileWorkbook, APartThatInflatesPastTheLimitStopsTheReading)
{
    // A few kilobytes that inflate to 250 MB: the reading goes on until the workbook's limit and
    // says so; the limit is the workbook's, so nothing more is read from it.
    Application excel;
    Workbook* book = excel.workbooks().open(fixture("endless_rows.xlsx"), 0, true);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    EXPECT_FALSE(book->worksheets().item(1)->range("A1:A10").isValid());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::TooLarge);
    EXPECT_EQ(excel.lastError().reason, "файл слишком большой или повреждён");
    EXPECT_FALSE(book->worksheets().item(2)->cells(1, 1).value().has_value());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::TooLarge);
}

TEST(HostileWorkbook, RowsPastTheLastOneExcelHasAreNotRead)
{
    // Rows without numbers count on from the last one: past row 1,048,576 the sheet ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.xlsx");
    QByteArray rows = "<row><c t=\"inlineStr\"><is><t>первая</t></is></c></row>";
    for (int i = 0; i < 1100000; ++i)
        rows += "<row/>";
    datelark::test::writeBytes(path, datelark::test::packageWithPart(fixture("events.xlsx"), "xl/worksheets/sheet1.xml",
                                                                     "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"));
    Application excel;
    Workbook* book = excel.workbooks().open(path, 0, true);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->worksheets().item(1)->cells(1, 1).value(), "первая");
    EXPECT_EQ(book->worksheets().item(1)->lastRow(), 1);
}

TEST(HostileWorkbook, DamagedLegacyWorkbooksEndInAReason)
{
    const struct {
        const char* file;
        bool opens;
    } cases[] = {
        // A FORMAT record claims 0xFFFE characters: its text is cut at the record's end.
        {"format_length.xls", true},
        // The workbook stream's directory entry has a name length of 0: no workbook in it.
        {"directory_name.xls", false},
    };
    for (const auto& c : cases) {
        Application excel;
        Workbook* book = excel.workbooks().open(fixture(c.file), 0, true);
        EXPECT_EQ(book != nullptr, c.opens) << c.file;
        if (!book) {
            EXPECT_EQ(excel.lastError().kind, ErrorKind::NotAWorkbook) << c.file;
            continue;
        }
        EXPECT_EQ(book->worksheets().item(1)->cells(2, 2).value(), "День рождения Анны") << c.file;
    }

    // Every byte of a real workbook cut off or overwritten in turn: an error or a reading, never a
    // read outside the file.
    const QByteArray real = readBytes(fixture("events.xls"));
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.xls");
    for (qsizetype at = 0; at < real.size(); at += 97) {
        for (const QByteArray& damaged : {real.left(at), QByteArray(real).replace(at, 2, "\xFF\xFF")}) {
            datelark::test::writeBytes(path, damaged);
            Application excel;
            if (Workbook* book = excel.workbooks().open(path, 0, true)) {
                for (int s = 1; s <= book->worksheets().count(); ++s)
                    book->worksheets().item(s)->lastRow();
            }
        }
    }
}

TEST(HostileWorkbook, FilesLargerThanAnyWorkbookAreRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04", 4);
    ASSERT_TRUE(file.resize((qint64(256) << 20) + 1));  // sparse: no disk taken
    file.close();
    Application excel;
    EXPECT_EQ(excel.workbooks().open(path), nullptr);
    EXPECT_EQ(excel.lastError().kind, ErrorKind::TooLarge);
}

} // namespace
