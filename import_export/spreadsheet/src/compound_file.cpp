/*
 * Pulls one named stream out of a compound file, the sector-based container of older binary
 * workbooks. The header gives the sector sizes and where the allocation table lies, and readFat
 * builds from it the table that links each sector to the next. The directory is read as a chain of
 * sectors and the entry is found by name. Its bytes come either from regular sectors or, below the
 * cutoff, from 64-byte mini sectors inside the root entry's container. Every chain walk is capped
 * in length, so a damaged file ends in nullopt rather than a loop.
 */
#include "compound_file.h"

#include <QtEndian>

#include <vector>

namespace datelark::spreadsheet {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr int kHeaderSize = 512;
constexpr int kHeaderFatEntries = 109;
constexpr int kDirectoryEntrySize = 128;
// The directory, the small streams' container and their allocation table of a workbook are small;
// a chain of them longer than this is damage.
constexpr qsizetype kMaxInternal = qsizetype(16) << 20;

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

class CompoundFile final {
public:
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    bool readHeader()
    {
        if (file_.size() < kHeaderSize)
            return false;
        // Only shifts 9 and 12, giving 512- or 4096-byte sectors, are accepted, together with
        // 64-byte mini sectors.
        const quint16 shift = u16(file_, 0x1E);
        const quint16 miniShift = u16(file_, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        sectorSize_ = qsizetype(1) << shift;
        // Sector n lies at (n + 1) * sectorSize, after a header block one sector long. A 5000-byte
        // file with 512-byte sectors has ceil(4488 / 512) = 9 sectors, the last of them short.
        sectorCount_ = (file_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;  // sectors after the header
        if (file_.size() < sectorSize_)
            return false;
        miniCutoff_ = u32(file_, 0x38);
        return readFat();
    }

    // The sectors of a chain in order; nullopt when it leaves the file, loops, or is longer than
    // `maxSectors`.
    std::optional<std::vector<quint32>> chain(quint32 start, const std::vector<quint32>& table, qsizetype limit,
                                              qsizetype maxSectors) const
    {
        // No visited set is kept: a looping chain is stopped by the maxSectors cap. limit and the
        // table size keep every index in range.
        std::vector<quint32> sectors;
        for (quint32 s = start; s != kEndOfChain;) {
            if (s > kMaxRegularSector || qsizetype(s) >= limit || s >= table.size()
                || qsizetype(sectors.size()) >= maxSectors)
                return std::nullopt;
            sectors.push_back(s);
            s = table[s];
        }
        return sectors;
    }

    // The bytes of a chain of regular sectors, `size` of them (all, up to kMaxInternal, when
    // size < 0).
    std::optional<QByteArray> regularStream(quint32 start, qint64 size) const
    {
        // Without a size, the whole chain is read, capped at 16 MiB (32768 sectors of 512 bytes).
        // With a size, only the sectors it needs are read, so 1000 bytes take 2.
        const qsizetype maxSectors = size < 0 ? std::min<qsizetype>(sectorCount_, kMaxInternal / sectorSize_)
                                              : qsizetype((size + sectorSize_ - 1) / sectorSize_);
        const auto sectors = chain(start, fat_, sectorCount_, maxSectors);
        if (!sectors || (size >= 0 && qint64(sectors->size()) * sectorSize_ < size))
            return std::nullopt;
        QByteArray out;
        out.reserve(qsizetype(sectors->size()) * sectorSize_);
        for (quint32 s : *sectors) {
            const qsizetype at = (qsizetype(s) + 1) * sectorSize_;
            // The file's last sector may be short, but a sector lying wholly past the end is
            // damage.
            const qsizetype available = std::min(sectorSize_, file_.size() - at);
            if (available <= 0)
                return std::nullopt;
            out.append(file_.constData() + at, available);
        }
        if (size >= 0) {
            if (out.size() < size)
                return std::nullopt;
            out.truncate(qsizetype(size));
        }
        return out;
    }

    std::optional<QByteArray> stream(const QString& name, qint64 maxSize, bool* tooLarge) const
    {
        const quint32 directoryStart = u32(file_, 0x30);
        const std::optional<QByteArray> directory = regularStream(directoryStart, -1);
        if (!directory)
            return std::nullopt;
        const qsizetype entries = directory->size() / kDirectoryEntrySize;
        if (entries < 1)
            return std::nullopt;
        // The root entry holds the mini stream that small streams live in.
        const qsizetype root = 0;
        for (qsizetype i = 0; i < entries; ++i) {
            const qsizetype at = i * kDirectoryEntrySize;
            // The name is stored as UTF-16, and the byte length counts its terminating zero. So 2
            // to 64 even bytes give 0 to 31 characters. Entries of any other type are skipped.
            const quint16 nameBytes = u16(*directory, at + 0x40);
            const char type = directory->at(at + 0x42);
            if (type != 2 || nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                continue;
            const QString entryName = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(directory->constData() + at), nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(*directory, at + 0x74);
            // Version 3 files keep only the low half of the size.
            const qint64 size = sectorSize_ == 512 ? qint64(u32(*directory, at + 0x78))
                                                   : qFromLittleEndian<qint64>(directory->constData() + at + 0x78);
            // tooLarge is set only when the size exceeds maxSize; a negative 64-bit size is plain
            // damage.
            if (size < 0 || size > maxSize) {
                *tooLarge = size > maxSize;
                return std::nullopt;
            }
            // Streams at or above the header's cutoff live in regular sectors, and smaller ones in
            // the mini stream.
            if (size >= miniCutoff_)
                return regularStream(start, size);
            return miniStream(*directory, root, start, size);
        }
        return std::nullopt;
    }

private:
    bool readFat()
    {
        // The sectors that hold the allocation table: 109 named in the header, more in a chain of
        // extension sectors.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(file_, 0x2C);
        // Each table sector maps sectorSize / 4 sectors: more than the file needs is damage.
        if (qsizetype(fatCount) > sectorCount_ / (sectorSize_ / 4) + 1)
            return false;
        for (int i = 0; i < kHeaderFatEntries && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(file_, 0x4C + i * 4));
        quint32 extension = u32(file_, 0x44);
        // Each extension sector holds sectorSize / 4 - 1 table sector numbers, and its last slot
        // holds the next extension sector. hops caps the walk, so a looping extension chain fails.
        const qsizetype perExtension = sectorSize_ / 4 - 1;
        for (qsizetype hops = 0; fatSectors.size() < fatCount; ++hops) {
            if (extension > kMaxRegularSector || qsizetype(extension) >= sectorCount_ || hops > sectorCount_)
                return false;
            const qsizetype at = (qsizetype(extension) + 1) * sectorSize_;
            if (at + sectorSize_ > file_.size())
                return false;
            for (qsizetype i = 0; i < perExtension && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(file_, at + i * 4));
            extension = u32(file_, at + perExtension * 4);
        }
        for (quint32 s : fatSectors) {
            const qsizetype at = (qsizetype(s) + 1) * sectorSize_;
            if (s > kMaxRegularSector || at + sectorSize_ > file_.size())
                return false;
            // fat_ gets sectorSize / 4 entries per table sector, so it may list more sectors than
            // the file has; chain() checks each index against the file's sector count.
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(u32(file_, at + i * 4));
        }
        return true;
    }

    std::optional<QByteArray> miniStream(const QByteArray& directory, qsizetype rootIndex, quint32 start,
                                         qint64 size) const
    {
        const qsizetype rootAt = rootIndex * kDirectoryEntrySize;
        if (directory.at(rootAt + 0x42) != 5)
            return std::nullopt;
        const std::optional<QByteArray> container = regularStream(u32(directory, rootAt + 0x74), -1);
        const std::optional<QByteArray> miniFatBytes = regularStream(u32(file_, 0x3C), -1);
        if (!container || !miniFatBytes)
            return std::nullopt;
        std::vector<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniFatBytes->size(); i += 4)
            miniFat.push_back(u32(*miniFatBytes, i));
        constexpr qsizetype kMiniSector = 64;
        const qsizetype miniSectors = container->size() / kMiniSector;
        // Using miniSectors as the limit keeps every mini sector inside the container, so each
        // 64-byte copy stays within it. The final truncate cuts the last mini sector to the
        // stream's size.
        const auto sectors = chain(start, miniFat, miniSectors, (size + kMiniSector - 1) / kMiniSector);
        if (!sectors || qint64(sectors->size()) * kMiniSector < size)
            return std::nullopt;
        QByteArray out;
        for (quint32 s : *sectors)
            out.append(container->constData() + qsizetype(s) * kMiniSector, kMiniSector);
        out.truncate(qsizetype(size));
        return out;
    }

    // A reference to the caller's buffer, which must outlive the object; compoundFileStream uses
    // it only within the call.
    const QByteArray& file_;
    qsizetype sectorSize_ = 512;
    qsizetype sectorCount_ = 0;
    qint64 miniCutoff_ = 4096;
    std::vector<quint32> fat_;
};

} // namespace

// Damage and a missing stream both yield nullopt. tooLarge is reset first, so it marks only a
// stream over maxSize.
std::optional<QByteArray> compoundFileStream(const QByteArray& file, const QString& name, qint64 maxSize,
                                             bool* tooLarge)
{
    *tooLarge = false;
    CompoundFile compound(file);
    if (!compound.readHeader())
        return std::nullopt;
    return compound.stream(name, maxSize, tooLarge);
}

} // namespace datelark::spreadsheet
