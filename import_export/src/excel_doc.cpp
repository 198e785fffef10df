/*
 * Loads a spreadsheet file for import through the global application connection. Load opens the
 * workbook and fills one tab per worksheet with a preview of its top-left cells.
 * listNonEmptyColumns then lists every offered column of the active workbook that has text near
 * the top, as "sheet=column" entries. columnChoiceText turns each entry into the text the user
 * sees.
 */
#include "import_export/excel_doc.h"

#include "import_export/import_outcome.h"
#include "platform/text_file.h"

#include <QFileInfo>

namespace ss = datelark::spreadsheet;
using namespace datelark;

void TExcelTab::LoadData(const ss::Range& ED)
{
    // Columns form the outer loop and rows the inner one, so column i collects the readable cells
    // (1, i) through (kPreviewSize, i).
    for (int i = 1; i <= kPreviewSize; ++i) {
        auto column = std::make_unique<TExcelColumn>();
        column->Init();
        // Columns are named by number: "1", "2" and so on.
        column->Name = QString::number(i);
        for (int j = 1; j <= kPreviewSize; ++j) {
            // A cell that cannot be read is left out.
            if (const std::optional<QString> text = ED.cells(j, i).value())
                column->Data.append(*text);
        }
        Columns.push_back(std::move(column));
    }
}

void TExcelDoc::Load(const QString& FN)
{
    Name = FN;
    Error.clear();
    TooLarge = false;
    ExcelConnection.Connected = TExcelUClass::OpenOfficeApplication(kExcelProgId);
    if (!ExcelConnection.Connected) {
        Error = QStringLiteral("нет приложения для работы с таблицами");
        return;
    }
    ss::Application& excel = *ExcelConnection.Application;
    ss::Workbook* book = excel.workbooks().open(FN, 0, true);
    if (!book) {
        const ss::ErrorKind kind = excel.lastError().kind;
        // A file that cannot be read at all is said as the other imports say it ("это папка, а не
        // файл", "файл слишком большой").
        const bool fileTooLarge = kind == ss::ErrorKind::TooLarge && QFileInfo(FN).size() > kTextFileSizeLimit;
        // A missing file, an unreadable file or a file above kTextFileSizeLimit gets the message
        // shared with the other imports; any other failure keeps the application's reason.
        Error = kind == ss::ErrorKind::FileNotFound || kind == ss::ErrorKind::Unreadable || fileTooLarge
            ? unreadableFileReason(FN)
            : excel.lastError().reason;
        // TooLarge is set only when the file itself is within the limit, so it was the workbook's
        // content that ran over.
        TooLarge = kind == ss::ErrorKind::TooLarge && !fileTooLarge;
        return;
    }
    TExcelUClass holder;
    // Each sheet's range is built from this holder's ERange.
    holder.SetRange(QStringLiteral("A1:A10"), 1, kPreviewSize);
    for (int s = 1; s <= book->worksheets().count(); ++s) {
        ss::Worksheet* sheet = book->worksheets().item(s);
        const ss::Range range = sheet ? sheet->range(holder.ERange) : ss::Range();
        // A missing sheet or a range that cannot be made stops the load at that sheet, keeping the
        // tabs already added along with the application's error.
        if (!range.isValid()) {
            Error = excel.lastError().reason;
            TooLarge = excel.lastError().kind == ss::ErrorKind::TooLarge;
            return;
        }
        auto tab = std::make_unique<TExcelTab>();
        tab->Init();
        tab->LoadData(range);
        tab->Name = sheet->name();
        Tabs.push_back(std::move(tab));
    }
}

namespace datelark {

int listNonEmptyColumns(TExcelUClass& holder, QStringList& entries)
{
    entries.clear();
    ss::Workbook* book = ExcelConnection.Application ? ExcelConnection.Application->activeWorkbook() : nullptr;
    // Returns -1 when no workbook is open, or when any sheet, range or cell below cannot be read;
    // entries then keeps whatever was listed up to that point.
    if (!book)
        return -1;
    for (int s = 1; s <= book->worksheets().count(); ++s) {
        ss::Worksheet* sheet = book->worksheets().item(s);
        if (!sheet)
            return -1;
        for (int c = 1; c <= kOfferedColumns; ++c) {
            const QString letter = columnLetter(c);
            // For example, column 2 gives "B1:B5000".
            holder.SetRange(letter + QStringLiteral("1:") + letter + QStringLiteral("5000"), 1, 5000);
            const ss::Range range = sheet->range(holder.ERange);
            if (!range.isValid())
                return -1;
            // Only the first kPreviewSize rows are looked at. The first non-empty one adds the
            // entry and moves on to the next column.
            for (int row = 1; row <= kPreviewSize; ++row) {
                const std::optional<QString> text = range.cells(row, 1).value();
                if (!text)
                    return -1;
                if (!text->isEmpty()) {
                    // For example, sheet 2, column 3 gives "2=3".
                    entries.append(QString::number(s) + u'=' + QString::number(c));
                    break;
                }
            }
        }
    }
    return int(entries.size());
}

QString columnChoiceText(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    // For example, "2=3" gives "Лист: 2 Столбец (колонка): 3". Without "=", indexOf gives -1, so
    // both left(-1) and mid(0) return the whole entry.
    return QStringLiteral("Лист: ") + entry.left(eq) + QStringLiteral(" Столбец (колонка): ") + entry.mid(eq + 1);
}

}  // namespace datelark
