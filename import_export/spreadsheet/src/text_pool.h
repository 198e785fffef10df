#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace datelark::spreadsheet {

// Texts of cells kept as UTF-8 in chunks that never move, so that a large sheet's texts cost their
// bytes and a few more, without a copy when they grow.
class TextPool final {
public:
    struct Ref {
        std::uint32_t at = 0;  // chunk << 20 | offset
        std::uint32_t size = 0;
    };

    // Texts longer than a cell can hold are cut (at a character boundary).
    Ref add(QByteArrayView utf8);
    QByteArrayView view(Ref ref) const;
    QString text(Ref ref) const;
    // Bytes taken by the chunks.
    qint64 bytes() const { return allocated_; }

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    qsizetype chunkSize_ = 0;
    qsizetype used_ = 0;
    qint64 allocated_ = 0;
};

// A workbook's shared string table: item i is the text of cells that refer to string i.
class TextTable final {
public:
    void append(QByteArrayView utf8) { items_.push_back(pool_.add(utf8)); }
    std::size_t size() const { return items_.size(); }
    QString text(std::size_t index) const { return index < items_.size() ? pool_.text(items_[index]) : QString(); }
    qint64 bytes() const { return pool_.bytes() + qint64(items_.capacity() * sizeof(TextPool::Ref)); }

private:
    TextPool pool_;
    std::vector<TextPool::Ref> items_;
};

} // namespace datelark::spreadsheet
