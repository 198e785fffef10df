/*
 * Wraps libzip both for reading an .xlsx package held in memory and for building a new one in
 * memory. ZipReader opens the bytes with consistency checks and finds entries by name regardless
 * of case. It inflates an entry whole within a size limit and an optional shared ReadBudget, and
 * ZipEntryStream inflates one entry piece by piece under that same budget. ZipWriter adds new
 * entries from buffers it keeps alive or copies entries from a ZipReader, and finish() closes the
 * archive and reads the result back out of its in-memory source. libzip error codes become short
 * Russian texts.
 */
#include "zip_archive.h"

#include "read_budget.h"

#include <zip.h>


namespace datelark::spreadsheet {

namespace {

// Entries past this size are taken for damage (or a crafted file), never inflated into memory.
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(1) << 30;

// libzip's own texts are English; the few a user can meet are said in Russian, the rest are
// left out of the message.
QString zipErrorText(int code)
{
    // Codes are grouped by what the user can make of them: damage, memory, truncation, an existing
    // file or a failed write; any other code gets the generic text.
    switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("это не архив ZIP");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ZLIB:
        return QStringLiteral("архив повреждён");
    case ZIP_ER_MEMORY: return QStringLiteral("не хватает памяти");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF:
        return QStringLiteral("архив обрывается");
    case ZIP_ER_EXISTS: return QStringLiteral("файл уже существует");
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("ошибка записи");
    default: return QStringLiteral("архив не читается");
    }
}

// Only libzip's own code is used; the system error in the structure plays no part.
QString zipErrorText(zip_error_t* error)
{
    return zipErrorText(zip_error_code_zip(error));
}

} // namespace

ZipReader::~ZipReader()
{
    if (archive_)
        zip_discard(archive_);
}

bool ZipReader::open(const QByteArray& bytes, QString* reason)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source points at the caller's bytes without copying them, and freep 0 means libzip never
    // frees them, so the bytes must outlive the reader.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        *reason = zipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    // ZIP_CHECKCONS makes libzip check the archive's consistency when opening, so a truncated file
    // fails here rather than on a later read.
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        *reason = zipErrorText(&error);
        // When opening fails, the source still belongs to the caller and is freed here; on success
        // the archive owns it.
        zip_source_free(source);
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    return true;
}

std::vector<QByteArray> ZipReader::names() const
{
    std::vector<QByteArray> names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_RAW gives each name's bytes as stored. A missing name becomes an empty entry,
        // so every position in the result still matches its entry index.
        const char* name = zip_get_name(archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        names.emplace_back(name ? name : "");
    }
    return names;
}

long long ZipReader::indexOf(const QByteArray& name) const
{
    // Returns -1 when no entry matches.
    return zip_name_locate(archive_, name.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
}

std::optional<QByteArray> ZipReader::read(const QByteArray& name, qint64 maxSize) const
{
    const long long index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    return readIndex(index, maxSize);
}

std::optional<QByteArray> ZipReader::readIndex(long long index, qint64 maxSize) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An entry whose size is unknown, above 1 GiB or above maxSize is refused before anything is
    // inflated.
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > kMaxEntrySize || (maxSize >= 0 && stat.size > zip_uint64_t(maxSize)))
        return std::nullopt;
    // The whole stated size is charged before reading, so an entry that would overrun the budget
    // is never inflated.
    if (budget_ && !budget_->chargeInflated(qint64(stat.size)))
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        return std::nullopt;
    // The buffer is sized from the stated size; an entry that inflates to less leaves total short
    // and is rejected below.
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    zip_int64_t total = 0;
    while (total < zip_int64_t(stat.size)) {
        const zip_int64_t got = zip_fread(file, content.data() + total, stat.size - zip_uint64_t(total));
        if (got <= 0)
            break;
        total += got;
    }
    // A last read past the end checks the entry's checksum.
    char probe;
    // An entry holding more data than its stated size makes the probe read return 1, and it is
    // rejected as well.
    const bool complete = total == zip_int64_t(stat.size) && zip_fread(file, &probe, 1) == 0;
    zip_fclose(file);
    if (!complete)
        return std::nullopt;
    return content;
}

bool ZipReader::tooLarge() const
{
    // false when no budget was set.
    return budget_ && budget_->spent();
}

ZipEntryStream::~ZipEntryStream()
{
    if (file_)
        zip_fclose(file_);
}

bool ZipEntryStream::open(const ZipReader& zip, const QByteArray& name)
{
    const long long index = zip.indexOf(name);
    if (index < 0)
        return false;
    // The stream reads through the reader's archive handle, so the reader must stay open for as
    // long as the stream reads.
    file_ = zip_fopen_index(zip.handle(), zip_uint64_t(index), 0);
    // Sharing the reader's budget makes streamed reads and whole reads count against one total.
    budget_ = zip.budget();
    return file_ != nullptr;
}

qsizetype ZipEntryStream::readMore(QByteArray& to, qsizetype size)
{
    if (!file_)
        return -1;
    const qsizetype before = to.size();
    // The buffer grows by the full piece first so that zip_fread can write in place, and then
    // shrinks to what arrived; on an error nothing is appended.
    to.resize(before + size);
    const zip_int64_t got = zip_fread(file_, to.data() + before, zip_uint64_t(size));
    to.resize(before + (got > 0 ? qsizetype(got) : 0));
    // The last read, past the end, is the one that checks the checksum.
    if (got < 0)
        return -1;
    // The charge is made after the read, for the bytes actually inflated; a refused charge marks
    // the stream too large.
    if (budget_ && !budget_->chargeInflated(got)) {
        tooLarge_ = true;
        return -1;
    }
    return qsizetype(got);
}

ZipWriter::ZipWriter()
{
    zip_error_t error;
    zip_error_init(&error);
    // This is an empty buffer source to write into. zip_source_keep adds a reference so the source
    // survives zip_close and finish() can read the bytes back from it.
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer_) {
        zip_source_keep(buffer_);
        // ZIP_TRUNCATE starts an empty archive over the source.
        archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
    }
    if (!archive_)
        error_ = zipErrorText(&error);
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    if (archive_)
        zip_discard(archive_);
    if (buffer_)
        zip_source_free(buffer_);
}

bool ZipWriter::add(const QByteArray& name, QByteArray content)
{
    if (!archive_)
        return false;
    // The content is moved into contents_ and the source points at the kept bytes, because libzip
    // reads them only when the archive is closed.
    contents_.push_back(std::move(content));
    const QByteArray& kept = contents_.back();
    zip_source_t* source = zip_source_buffer(archive_, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive_, name.constData(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        // When zip_file_add fails, the source is not taken over, so it is freed here.
        zip_source_free(source);
        return false;
    }
    // The fastest level: a sheet of 50,000 rows deflates several times faster for a file a little
    // larger, as spreadsheet programs themselves write.
    zip_set_file_compression(archive_, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    return true;
}

bool ZipWriter::copy(const QByteArray& name, const ZipReader& from, long long index)
{
    if (!archive_)
        return false;
    // Start 0 and length -1 copy the whole entry. libzip reads from the other archive when this
    // one is closed, so `from` must stay open until finish().
    zip_source_t* source = zip_source_zip(archive_, from.handle(), zip_uint64_t(index), 0, 0, -1);
    if (!source)
        return false;
    if (zip_file_add(archive_, name.constData(), source, ZIP_FL_ENC_GUESS) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

std::optional<QByteArray> ZipWriter::finish(QString* reason)
{
    if (!archive_) {
        *reason = error_;
        return std::nullopt;
    }
    // zip_close is where every added entry is actually written, reading all their sources.
    if (zip_close(archive_) != 0) {
        *reason = zipErrorText(zip_get_error(archive_));
        return std::nullopt;
    }
    // A successful zip_close frees the archive, so the pointer is cleared here and the kept
    // contents are no longer needed.
    archive_ = nullptr;
    contents_.clear();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Thanks to the extra reference, the buffer source is still alive and now holds the finished
    // archive.
    if (zip_source_open(buffer_) != 0 || zip_source_stat(buffer_, &stat) != 0) {
        *reason = QStringLiteral("архив не собран");
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_int64_t total = 0;
    while (total < zip_int64_t(stat.size)) {
        const zip_int64_t got = zip_source_read(buffer_, bytes.data() + total, stat.size - zip_uint64_t(total));
        if (got <= 0)
            break;
        total += got;
    }
    zip_source_close(buffer_);
    if (total != zip_int64_t(stat.size)) {
        *reason = QStringLiteral("архив не собран");
        return std::nullopt;
    }
    return bytes;
}

} // namespace datelark::spreadsheet
