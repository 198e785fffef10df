#include "xls_file.h"

#include <QFile>

#include <freexl.h>

namespace datelark::spreadsheet {

namespace {

// FreeXL hands dates over as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS", times as
// "HH:MM:SS"; Excel shows them as "DD.MM.YYYY", "DD.MM.YYYY H:MM:SS" and "H:MM:SS".
QString russianTime(const QString& time)
{
    QString shown = time.startsWith(u'0') && time.size() == 8 ? time.mid(1) : time;
    return shown;
}

QString russianDate(const QString& iso)
{
    if (iso.size() < 10 || iso[4] != u'-' || iso[7] != u'-')
        return iso;
    const QString date = iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4);
    const QString time = iso.mid(11).trimmed();
    if (time.isEmpty() || time == QStringLiteral("00:00:00"))
        return date;
    return date + u' ' + russianTime(time);
}

} // namespace

std::unique_ptr<XlsFile> XlsFile::open(const QString& path, QString* reason)
{
    std::unique_ptr<XlsFile> file(new XlsFile());
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *reason = opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND || opened == FREEXL_CFBF_INVALID_SIGNATURE
                || opened == FREEXL_BIFF_INVALID_BOF
            ? QStringLiteral("файл не является книгой Excel")
            : QStringLiteral("файл формата Excel 97-2003 повреждён или защищён паролем (код %1)").arg(opened);
        return nullptr;
    }
    file->handle_ = handle;
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *reason = QStringLiteral("файл формата Excel 97-2003 повреждён");
        return nullptr;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        file->names_.push_back(name ? QString::fromUtf8(name) : QStringLiteral("Лист%1").arg(i + 1));
    }
    return file;
}

XlsFile::~XlsFile()
{
    if (handle_)
        freexl_close(handle_);
}

std::unique_ptr<SheetData> XlsFile::loadSheet(int index, QString* reason)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (index < 0 || index >= int(names_.size())
        || freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
        *reason = QStringLiteral("файл повреждён (лист не читается)");
        return nullptr;
    }
    // Dates arrive as text already; the sheet's own day count does not matter any more.
    auto data = std::make_unique<SheetData>();
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle_, r, c, &cell) != FREEXL_OK)
                continue;
            CellValue value;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                value.kind = CellValue::Kind::Number;
                value.number = cell.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                value.kind = CellValue::Kind::Number;
                value.number = cell.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                value.kind = CellValue::Kind::Text;
                value.text = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                value.kind = CellValue::Kind::Text;
                value.text = russianDate(QString::fromUtf8(cell.value.text_value));
                break;
            case FREEXL_CELL_TIME:
                value.kind = CellValue::Kind::Text;
                value.text = russianTime(QString::fromUtf8(cell.value.text_value));
                break;
            default:
                continue;
            }
            data->put(int(r) + 1, int(c) + 1, std::move(value));
        }
    }
    return data;
}

} // namespace datelark::spreadsheet
