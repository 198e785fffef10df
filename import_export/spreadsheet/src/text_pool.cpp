/*
 * Stores cell texts by appending them to the current chunk and returning a Ref that packs the
 * chunk index above bit 20 and the offset below it. view and text unpack a Ref, so a Ref is only
 * meaningful in the pool that made it.
 */
#include "text_pool.h"

#include "sheet_data.h"

#include <cstring>

namespace datelark::spreadsheet {

namespace {

constexpr qsizetype kFirstChunk = 4096;
constexpr qsizetype kLargestChunk = qsizetype(1) << 20;
// A cell's text in UTF-8 takes at most three bytes per UTF-16 unit.
constexpr qsizetype kMaxTextBytes = qsizetype(kMaxCellText) * 3;

} // namespace

TextPool::Ref TextPool::add(QByteArrayView utf8)
{
    if (utf8.size() > kMaxTextBytes) {
        qsizetype cut = kMaxTextBytes;
        // Backs up over UTF-8 continuation bytes so the cut lands on a lead byte and no character
        // is split; if the byte at kMaxTextBytes is the third byte of a three-byte character, cut
        // moves back two.
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8 = utf8.first(cut);
    }
    if (chunks_.empty() || used_ + utf8.size() > chunkSize_) {
        // Chunks grow 4096, 8192, and so on up to 1 MiB; when a text is larger than the new size,
        // the size keeps doubling until it fits.
        chunkSize_ = chunks_.empty() ? kFirstChunk : std::min(chunkSize_ * 2, kLargestChunk);
        while (chunkSize_ < utf8.size())
            chunkSize_ *= 2;
        chunks_.emplace_back(new char[size_t(chunkSize_)]);
        allocated_ += chunkSize_;
        used_ = 0;
    }
    Ref ref {std::uint32_t(chunks_.size() - 1) << 20 | std::uint32_t(used_), std::uint32_t(utf8.size())};
    if (!utf8.isEmpty())
        std::memcpy(chunks_.back().get() + used_, utf8.data(), size_t(utf8.size()));
    used_ += utf8.size();
    return ref;
}

QByteArrayView TextPool::view(Ref ref) const
{
    // A chunk index past the last chunk, as with a default Ref on an empty pool, yields an empty
    // view.
    const std::size_t chunk = ref.at >> 20;
    if (chunk >= chunks_.size())
        return {};
    return QByteArrayView(chunks_[chunk].get() + (ref.at & 0xFFFFF), qsizetype(ref.size));
}

QString TextPool::text(Ref ref) const
{
    QString text = QString::fromUtf8(view(ref));
    // Cut again after decoding because this limit counts UTF-16 units, not bytes.
    if (text.size() > kMaxCellText)
        text.truncate(kMaxCellText);
    return text;
}

} // namespace datelark::spreadsheet
