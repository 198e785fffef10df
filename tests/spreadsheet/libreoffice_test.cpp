// Workbooks written by the component open in another spreadsheet program: LibreOffice Calc converts
// them to CSV. Skipped where LibreOffice is not installed.

#include "test_support.h"

#include "spreadsheet/spreadsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark::spreadsheet;

namespace {

// The fields of one CSV line; Calc quotes text cells and doubles the quotes inside them.
QStringList csvFields(const QString& line)
{
    // Starts with one empty field, so an empty line yields one empty field and a trailing comma
    // ends in an empty field: "a," gives {"a", ""}.
    QStringList fields {QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote is one literal quote, and the second one is skipped;
        // "Годовщина, ""Ромашка""" yields Годовщина, "Ромашка". This must be tested before the
        // plain toggle below.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            fields.back() += u'"';
            ++i;
        } else if (c == u'"') {
            // A lone quote only switches the quoted state and adds nothing, so the quotes around a
            // field disappear.
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            // Commas split fields only outside quotes, which keeps a text with a comma in one
            // field.
            fields.append(QString());
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The first sheet as CSV lines, UTF-8, comma-separated; empty when the conversion failed.
QStringList calcCsv(const QString& soffice, const QString& workbook, const QString& scratch)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points HOME at the scratch directory, so the user profile soffice keeps under HOME is
    // created there.
    environment.insert("HOME", scratch);
    process.setProcessEnvironment(environment);
    process.start(soffice, {"--headless", "--norestore", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                            "--outdir", scratch, workbook});
    // A run that lasts over three minutes or exits nonzero gives an empty list, which the callers'
    // size assertions then report.
    if (!process.waitForFinished(180000) || process.exitCode() != 0)
        return {};
    // soffice names its output after the workbook's complete base name in the --outdir directory;
    // export.xls becomes scratch/export.csv.
    QFile csv(scratch + "/" + QFileInfo(workbook).completeBaseName() + ".csv");
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    // Splits on LF or CRLF and drops empty pieces, so a trailing newline adds no row; an entirely
    // blank row would vanish as well.
    return QString::fromUtf8(csv.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

// Each test gets its own temporary directory and Application. SetUp skips the test when no soffice
// is found on the search path.
class SpreadsheetLibreOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    QString soffice;
    QTemporaryDir dir;
    Application excel;
};

// A new workbook is saved under an .xls name, and Calc must read each cell back as written,
// including the comma and quotes of row 2 and its empty cells.
TEST_F(SpreadsheetLibreOffice, OpensANewWorkbookWrittenUnderAnXlsName)
{
    const QString path = dir.filePath("export.xls");
    Workbook* book = excel.workbooks().add();
    const QStringList rows[] = {
        {"01.02.1990", "День рождения Анны", "anna@example.ru", "79031112233"},
        {"15.03", "Годовщина, \"Ромашка\"", "", "+7 (916) 123-45-67"},
        {"31.12.2026", "Новый год", "", ""},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            book->worksheets().item(1)->cells(row + 1, column + 1).setValue(rows[row][column]);
    }
    ASSERT_TRUE(book->saveAs(path));
    const QStringList csv = calcCsv(soffice, path, dir.filePath("scratch"));
    // Exactly three lines, so no row was added beyond the three written.
    ASSERT_EQ(csv.size(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(csvFields(csv[row]), rows[row]);
}

TEST_F(SpreadsheetLibreOffice, OpensAnUpdatedWorkbookWithItsOtherCells)
{
    const QString path = dir.filePath("events.xlsx");
    ASSERT_TRUE(QFile::copy(datelark::test::dataFile("spreadsheet/events.xlsx"), path));
    // Gives the owner read and write access, so save() can write the copy even when the data file
    // is read-only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Workbook* book = excel.workbooks().open(path);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->worksheets().item(1);
    sheet->cells(1, 1).setValue("01.01.2000");
    sheet->cells(1, 2).setValue("Заменено");
    sheet->cells(1, 3).setValue("");
    sheet->cells(1, 4).setValue("79031112233");
    // save() writes back to the opened path; Calc then reads the updated file.
    ASSERT_TRUE(book->save());
    const QStringList csv = calcCsv(soffice, path, dir.filePath("scratch"));
    // The fixture's other rows must survive, six lines in all; the fifth field of row 1, never
    // written, must still be there.
    ASSERT_EQ(csv.size(), 6);
    EXPECT_EQ(csvFields(csv[0]), (QStringList {"01.01.2000", "Заменено", "", "79031112233", "Сумма"}));
    // Compares from the second field on; the first field of this row is not checked.
    EXPECT_EQ(csvFields(csv[1]).mid(1), (QStringList {"День рождения Анны", "anna@example.ru", "79031112233", "75.5"}));
    // Row 5 holds text that looks like a date; it must come out as the same text after the update.
    EXPECT_EQ(csvFields(csv[4]), (QStringList {"5 марта", "Текстовая дата", "", "", "1"}));
}

} // namespace
