#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct zip;
struct zip_source;

namespace datelark::spreadsheet {

// A zip archive read from bytes held in memory (an .xlsx package). The bytes must outlive it.
class ZipReader final {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // false when the bytes are no complete zip archive (truncated, damaged); reason says why.
    bool open(const QByteArray& bytes, QString* reason);

    // Entry names in the archive's order.
    std::vector<QByteArray> names() const;
    // The content of an entry, found regardless of case as the package rules want; nullopt when
    // there is no such entry or it cannot be inflated (damaged data, a failed checksum).
    std::optional<QByteArray> read(const QByteArray& name) const;
    std::optional<QByteArray> readIndex(long long index) const;
    long long indexOf(const QByteArray& name) const;

    ::zip* handle() const { return archive_; }

private:
    ::zip* archive_ = nullptr;
};

// Builds a new zip archive in memory: entries are added in order and the bytes taken at the end.
class ZipWriter final {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool add(const QByteArray& name, QByteArray content);
    // Copies an entry of another archive as it is.
    bool copy(const QByteArray& name, const ZipReader& from, long long index);
    // Closes the archive and returns its bytes; nullopt on failure (reason set).
    std::optional<QByteArray> finish(QString* reason);

private:
    ::zip_source* buffer_ = nullptr;
    ::zip* archive_ = nullptr;
    std::vector<QByteArray> contents_;  // kept until the archive is written
    QString error_;
};

} // namespace datelark::spreadsheet
