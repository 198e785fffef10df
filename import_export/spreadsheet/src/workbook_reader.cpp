/*
 * Opens workbook files: readWorkbook checks the path, size and leading bytes, hands the contents
 * to XlsxPackage or XlsFile, and wraps the result with workbookOver, whose worksheets each hold a
 * loader that reads their sheet from the shared source on first use. newWorkbook makes a workbook
 * with no source and one empty sheet held directly. Every failure returns nullptr with the error
 * filled in.
 */
#include "workbook_reader.h"

#include "read_budget.h"
#include "sheet_data.h"
#include "spreadsheet/application.h"
#include "spreadsheet/workbook.h"
#include "xls_file.h"
#include "xlsx_package.h"

#include <QFile>
#include <QFileInfo>

namespace datelark::spreadsheet {

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Larger files are no workbooks a person keeps events in; they are refused before anything is read.
constexpr qint64 kMaxWorkbookSize = qint64(256) << 20;

Error failure(ErrorKind kind, const QString& reason)
{
    return {kind, reason};
}

// A workbook over a source whose worksheets are read on first use.
template <typename Source>
std::unique_ptr<Workbook> workbookOver(Application& application, FileFormat format, const QString& path,
                                       bool readOnly, std::shared_ptr<Source> source,
                                       const std::vector<QString>& names)
{
    // The workbook keeps the shared source, so the raw pointer captured by each loader stays valid
    // while the workbook and its sheets exist.
    auto workbook = std::make_unique<Workbook>(application, format, path, readOnly, source);
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = int(i);
        Source* from = source.get();
        // Worksheets are numbered from 1, while the source's loadSheet takes the 0-based index.
        workbook->worksheets().append(std::make_unique<Worksheet>(
            *workbook, index + 1, names[i],
            [from, index](int throughRow, int* readThrough, ErrorKind* failure, QString* reason) {
                // The loader returns the sheet's data and passes out how far it was read and, on
                // failure, the kind and reason.
                SheetLoad load = from->loadSheet(index, throughRow);
                *readThrough = load.through;
                *failure = load.failure;
                *reason = load.reason;
                return std::move(load.data);
            }));
    }
    return workbook;
}

} // namespace

std::unique_ptr<Workbook> readWorkbook(Application& application, const QString& path, bool readOnly, Error* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = failure(ErrorKind::FileNotFound, QStringLiteral("файл «%1» не найден").arg(path));
        return nullptr;
    }
    if (info.isDir()) {
        *error = failure(ErrorKind::Unreadable, QStringLiteral("«%1» — это папка, а не файл").arg(path));
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    // The open comes before the size check, so an unopenable large file reports Unreadable rather
    // than TooLarge.
    if (!info.isFile() || !file->open(QIODevice::ReadOnly)) {
        *error = failure(ErrorKind::Unreadable, QStringLiteral("файл «%1» не читается").arg(path));
        return nullptr;
    }
    if (info.size() > kMaxWorkbookSize) {
        *error = failure(ErrorKind::TooLarge, QStringLiteral("файл «%1» слишком большой").arg(path));
        return nullptr;
    }
    // The format is chosen by content, not by extension; peek leaves the read position at the
    // start.
    const QByteArray magic = file->peek(8);
    QString reason;
    if (magic.startsWith(kZipMagic)) {
        // The package is mapped, not copied: only the parts that are read come into memory.
        const qint64 size = file->size();
        // fromRawData wraps the mapping without copying; if mapping fails, the whole file is read
        // instead.
        uchar* mapped = file->map(0, size);
        QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
                                  : file->readAll();
        // A file error counts only when mapping failed and readAll did the reading.
        if (file->error() != QFileDevice::NoError && !mapped) {
            *error = failure(ErrorKind::Unreadable, QStringLiteral("файл «%1» не читается").arg(path));
            return nullptr;
        }
        std::shared_ptr<XlsxPackage> package =
            XlsxPackage::open(std::move(bytes), mapped ? std::move(file) : nullptr, &reason);
        if (!package) {
            *error = failure(reason == tooLargeReason() ? ErrorKind::TooLarge : ErrorKind::NotAWorkbook, reason);
            return nullptr;
        }
        std::vector<QString> names;
        for (const auto& sheet : package->sheets())
            names.push_back(sheet.name);
        return workbookOver(application, FileFormat::Xlsx, path, readOnly, package, names);
    }
    if (magic.startsWith(kCompoundFileMagic)) {
        // Mapped too: only the workbook stream is copied out, and the mapping goes with the file.
        const qint64 size = file->size();
        uchar* mapped = file->map(0, size);
        // These bytes must not be kept past this function, since destroying `file` at return drops
        // the mapping.
        const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
                                        : file->readAll();
        if (!mapped && file->error() != QFileDevice::NoError) {
            *error = failure(ErrorKind::Unreadable, QStringLiteral("файл «%1» не читается").arg(path));
            return nullptr;
        }
        ErrorKind kind = ErrorKind::NotAWorkbook;
        // kind starts as NotAWorkbook; XlsFile::open may set TooLarge instead.
        std::shared_ptr<XlsFile> xls = XlsFile::open(bytes, &kind, &reason);
        if (!xls) {
            *error = failure(kind, reason);
            return nullptr;
        }
        return workbookOver(application, FileFormat::Xls, path, readOnly, xls, xls->sheetNames());
    }
    *error = failure(ErrorKind::NotAWorkbook, QStringLiteral("файл не является книгой Excel"));
    return nullptr;
}

std::unique_ptr<Workbook> newWorkbook(Application& application)
{
    // No file name, so save() fails with NoFileName until saveAs supplies one; the sheet's data is
    // held directly, with no loader.
    auto workbook = std::make_unique<Workbook>(application, FileFormat::New, QString(), false, nullptr);
    workbook->worksheets().append(
        std::make_unique<Worksheet>(*workbook, 1, QStringLiteral("Лист1"), std::make_unique<SheetData>()));
    return workbook;
}

} // namespace datelark::spreadsheet
