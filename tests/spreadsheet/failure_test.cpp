// What goes wrong is reported with a reason, and a failed save leaves the old file whole.

#include "made_workbook.h"
#include "test_support.h"
#include "package_parts.h"

#include "spreadsheet/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace datelark::spreadsheet;
using datelark::test::MadeWorkbook;
using datelark::test::readBytes;
using datelark::test::writeBytes;

namespace {

// Each test starts from book.xlsx with two sheets, text in A1 of the first, and its own
// Application.
class SpreadsheetFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        workbookPath = dir.filePath("book.xlsx");
        MadeWorkbook made(workbookPath);
        lxw_worksheet* sheet = made.addSheet("Лист1");
        made.text(sheet, 1, 1, "содержимое");
        made.addSheet("Лист2");
        // The workbook must be fully written before any test reads its bytes.
        ASSERT_TRUE(made.close());
    }

    // Gives the bytes of book.xlsx's package with the named part holding the given content, to
    // write out as a damaged copy.
    QByteArray withPart(const QByteArray& name, const QByteArray& content) const
    {
        return datelark::test::packageWithPart(workbookPath, name, content);
    }

    // Only the given file names are in the folder: no temporary files left behind.
    QStringList filesIn(const QString& folder) const
    {
        // Hidden entries are listed so that dot-named leftovers would show. The names are sorted
        // so the result can be compared with a literal list.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    QString workbookPath;
    // Every open and save reports through this object's lastError, which reflects the latest call.
    Application excel;
};

// Each content overwrites case.xlsx in turn. Every one must be refused with NotAWorkbook and a
// reason, and none may stay open.
TEST_F(SpreadsheetFailure, FilesThatAreNoWorkbooksAreRefusedWhenOpened)
{
    const QByteArray real = readBytes(workbookPath);
    const struct {
        const char* what;
        QByteArray content;
        ErrorKind kind;
    } cases[] = {
        {"plain text", "Дата;Событие\n01.02.1990;Анна\n", ErrorKind::NotAWorkbook},
        {"empty file", "", ErrorKind::NotAWorkbook},
        {"truncated package", real.left(real.size() / 2), ErrorKind::NotAWorkbook},
        {"package cut before its directory", real.left(real.size() - 30), ErrorKind::NotAWorkbook},
        {"compound file that is no workbook", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'),
         ErrorKind::NotAWorkbook},
        {"package without a workbook", withPart("xl/workbook.xml", "<notAWorkbook/>"), ErrorKind::NotAWorkbook},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("case.xlsx");
        writeBytes(path, c.content);
        EXPECT_EQ(excel.workbooks().open(path), nullptr) << c.what;
        EXPECT_EQ(excel.lastError().kind, c.kind) << c.what;
        EXPECT_FALSE(excel.lastError().reason.isEmpty()) << c.what;
    }
    EXPECT_EQ(excel.workbooks().count(), 0);

    // A missing file and a folder get different kinds, and a successful open clears the error.
    EXPECT_EQ(excel.workbooks().open(dir.filePath("missing.xlsx")), nullptr);
    EXPECT_EQ(excel.lastError().kind, ErrorKind::FileNotFound);
    EXPECT_EQ(excel.workbooks().open(dir.path()), nullptr);
    EXPECT_EQ(excel.lastError().kind, ErrorKind::Unreadable);

    ASSERT_NE(excel.workbooks().open(workbookPath), nullptr);
    EXPECT_TRUE(excel.lastError().ok());
}

// The damage must stay with the first sheet: its range, cells and last row give nothing, while the
// second sheet still reads.
TEST_F(SpreadsheetFailure, ADamagedWorksheetFailsItsReadsOnly)
{
    const QString path = dir.filePath("damaged.xlsx");
    writeBytes(path, withPart("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c"));
    Workbook* book = excel.workbooks().open(path, 0, true);
    ASSERT_NE(book, nullptr);
    Worksheet* damaged = book->worksheets().item(1);
    EXPECT_FALSE(damaged->range("A1:A10").isValid());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::SheetUnreadable);
    EXPECT_FALSE(damaged->cells(1, 1).value().has_value());
    EXPECT_FALSE(damaged->lastRow().has_value());
    EXPECT_TRUE(book->worksheets().item(2)->range("A1:A10").isValid());
    // Quitting closes the book so it can be opened again for writing.
    excel.quit();

    // Writing into it is taken, but saving says what is wrong and leaves the file as it was.
    const QByteArray original = readBytes(path);
    // The cell change is accepted in memory. The save then fails with a reason naming the sheet
    // and leaves the bytes on disk unchanged.
    book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->worksheets().item(1)->cells(1, 1).setValue("x"));
    EXPECT_FALSE(book->save());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::WriteFailed);
    EXPECT_TRUE(excel.lastError().reason.contains("Лист1")) << excel.lastError().reason.toStdString();
    EXPECT_EQ(readBytes(path), original);
}

TEST_F(SpreadsheetFailure, AFailedSaveLeavesTheOldFileWholeAndSaysWhy)
{
    const QByteArray original = readBytes(workbookPath);
    const QString plainFile = dir.filePath("plain.txt");
    writeBytes(plainFile, "not a folder");
    const QString protectedFile = dir.filePath("protected.xlsx");
    writeBytes(protectedFile, original);
    // Owner and group may read but not write.
    QFile::setPermissions(protectedFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString aFolder = dir.filePath("folder.xlsx");
    QDir(dir.path()).mkdir("folder.xlsx");

    const struct {
        const char* what;
        QString target;
    } targets[] = {
        {"missing folder", dir.filePath("нет такой папки/out.xlsx")},
        {"a file in place of the folder", plainFile + "/out.xlsx"},
        {"a write-protected file", protectedFile},
        {"a folder of that name", aFolder},
    };
    // Both an opened workbook and a new one are tried against every target. After a failed saveAs,
    // fullName must stay the old path or stay empty.
    for (bool existing : {true, false}) {
        for (const auto& t : targets) {
            Workbook* book = existing ? excel.workbooks().open(workbookPath) : excel.workbooks().add();
            ASSERT_NE(book, nullptr);
            book->worksheets().item(1)->cells(1, 1).setValue("новое");
            EXPECT_FALSE(book->saveAs(t.target)) << t.what;
            EXPECT_EQ(excel.lastError().kind, ErrorKind::WriteFailed) << t.what;
            EXPECT_FALSE(excel.lastError().reason.isEmpty()) << t.what;
            EXPECT_EQ(book->fullName(), existing ? workbookPath : QString()) << t.what;
            // Each iteration starts with no book open.
            excel.quit();
        }
    }
    EXPECT_EQ(readBytes(protectedFile), original);
    EXPECT_EQ(readBytes(workbookPath), original);
    // No out.xlsx and no temporary file may remain. folder.xlsx is a folder, so the file listing
    // leaves it out.
    EXPECT_EQ(filesIn(dir.path()), (QStringList {"book.xlsx", "plain.txt", "protected.xlsx"}));
    EXPECT_TRUE(excel.workbooks().open(dir.filePath("нет такой папки/out.xlsx")) == nullptr);
}

TEST_F(SpreadsheetFailure, AnUnwritableFolderLeavesTheWorkbookWhole)
{
    // Folder permissions do not stop root, so the test would prove nothing there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    const QString folder = dir.filePath("locked");
    QDir(dir.path()).mkdir("locked");
    const QString path = folder + "/book.xlsx";
    QFile::copy(workbookPath, path);
    const QByteArray original = readBytes(path);
    // Read and enter only: the existing file can be read, but nothing new can be created beside
    // it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    book->worksheets().item(1)->cells(1, 1).setValue("новое");
    EXPECT_FALSE(book->save());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::WriteFailed);
    EXPECT_TRUE(excel.lastError().reason.contains("нет права записи")) << excel.lastError().reason.toStdString();
    // Write permission is given back so the temporary folder can be removed at the end.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(filesIn(folder), QStringList {"book.xlsx"});
}

// An .xls opens and takes edits in memory. Both save and saveAs refuse with LegacyFormat, and no
// other.xlsx is made.
TEST_F(SpreadsheetFailure, ALegacyWorkbookIsReadButNeverWritten)
{
    const QString path = dir.filePath("old.xls");
    ASSERT_TRUE(QFile::copy(datelark::test::dataFile("spreadsheet/events.xls"), path));
    const QByteArray original = readBytes(path);
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr) << excel.lastError().reason.toStdString();
    EXPECT_EQ(book->fileFormat(), FileFormat::Xls);
    EXPECT_TRUE(book->worksheets().item(1)->cells(1, 1).setValue("новое"));
    EXPECT_FALSE(book->save());
    EXPECT_EQ(excel.lastError().kind, ErrorKind::LegacyFormat);
    EXPECT_FALSE(excel.lastError().reason.isEmpty());
    EXPECT_FALSE(book->saveAs(dir.filePath("other.xlsx")));
    EXPECT_EQ(excel.lastError().kind, ErrorKind::LegacyFormat);
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(filesIn(dir.path()), (QStringList {"book.xlsx", "old.xls"}));
}

} // namespace
