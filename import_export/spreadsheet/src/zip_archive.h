#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct zip;
struct zip_file;
struct zip_source;

namespace datelark::spreadsheet {

struct ReadBudget;

// A zip archive read from bytes held in memory (an .xlsx package). The bytes must outlive it.
class ZipReader final {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // false when the bytes are no complete zip archive (truncated, damaged); reason says why.
    bool open(const QByteArray& bytes, QString* reason);
    // Every entry inflated from now on is charged to the budget; an entry that would go past it is
    // not inflated (tooLarge() tells).
    void setBudget(std::shared_ptr<ReadBudget> budget) { budget_ = std::move(budget); }
    const std::shared_ptr<ReadBudget>& budget() const { return budget_; }
    bool tooLarge() const;

    // Entry names in the archive's order.
    std::vector<QByteArray> names() const;
    // The content of an entry, found regardless of case as the package rules want; nullopt when
    // there is no such entry or it cannot be inflated (damaged data, a failed checksum).
    // maxSize: an entry that would inflate to more is not read.
    std::optional<QByteArray> read(const QByteArray& name, qint64 maxSize = -1) const;
    std::optional<QByteArray> readIndex(long long index, qint64 maxSize = -1) const;
    long long indexOf(const QByteArray& name) const;

    ::zip* handle() const { return archive_; }

private:
    ::zip* archive_ = nullptr;
    std::shared_ptr<ReadBudget> budget_;
};

// One entry of an archive inflated piece by piece, for parts too large to hold whole.
class ZipEntryStream final {
public:
    ZipEntryStream() = default;
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // false when there is no such entry.
    bool open(const ZipReader& zip, const QByteArray& name);
    // Appends up to `size` more bytes to `to`; 0 at the end, -1 on damage or a spent budget
    // (tooLarge()). The end is only reported after the entry's checksum was found right.
    qsizetype readMore(QByteArray& to, qsizetype size);
    bool tooLarge() const { return tooLarge_; }

private:
    ::zip_file* file_ = nullptr;
    std::shared_ptr<ReadBudget> budget_;
    bool tooLarge_ = false;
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
