/*
 * Reads the XML of a package part as a stream of tags over a sliding buffer that a ZipEntryStream
 * fills. next() hands out tags; when the buffer runs dry, it keeps only an unfinished tag and
 * reads another piece. element() reads on from a start tag to its matching end tag and keeps the
 * element's start in the buffer while doing so. Any offset or view stays valid only until the next
 * fill, which drops the bytes before the point it keeps. open() resets the buffer and must come
 * first.
 */
#include "xml_stream.h"

namespace datelark::spreadsheet {

namespace {

// The number of bytes asked of the inflater on each fill.
constexpr qsizetype kPiece = 256 * 1024;
// A row of 16,384 cells with long texts stays far below this.
constexpr qsizetype kMaxElement = qsizetype(64) << 20;

} // namespace

// Only start tags raise the depth and end tags lower it; empty and other tags leave it unchanged.
// A broken tag ends the scan with true.
bool withinXmlDepth(const QByteArray& xml)
{
    int depth = 0;
    Tag tag;
    bool broken = false;
    for (qsizetype pos = 0; nextTag(xml, pos, &tag, &broken); pos = tag.end) {
        if (tag.kind == Tag::Start && ++depth > kMaxXmlDepth)
            return false;
        if (tag.kind == Tag::End)
            --depth;
    }
    return true;
}

bool XmlStream::open(const ZipReader& zip, const QByteArray& part)
{
    buffer_.clear();
    pos_ = 0;
    atEnd_ = failed_ = false;
    return entry_.open(zip, part);
}

bool XmlStream::fill(qsizetype* keep)
{
    if (atEnd_ || failed_)
        return false;
    if (*keep > 0) {
        // Dropping the consumed front shifts every offset, so pos_ moves back by the same amount.
        buffer_.remove(0, *keep);
        pos_ -= *keep;
        *keep = 0;
    }
    // This is checked before reading: a buffer already past 64 MiB means one tag or element has
    // gone on that long without ending.
    if (buffer_.size() > kMaxElement) {
        failed_ = true;
        return false;
    }
    const qsizetype got = entry_.readMore(buffer_, kPiece);
    if (got < 0)
        failed_ = true;
    else if (got == 0)
        atEnd_ = true;
    return got > 0;
}

bool XmlStream::next(Tag* tag)
{
    for (;;) {
        bool broken = false;
        if (nextTag(buffer_, pos_, tag, &broken)) {
            pos_ = tag->end;
            return true;
        }
        // Nothing more in hand: keep only an unfinished tag and read on.
        qsizetype keep = broken ? buffer_.indexOf('<', pos_) : buffer_.size();
        if (keep < 0)
            keep = buffer_.size();
        pos_ = keep;
        if (!fill(&keep)) {
            // Even at a clean end of the part, a tag left cut off counts as failure.
            failed_ = failed_ || broken;  // a tag cut off by the end of the part
            return false;
        }
    }
}

bool XmlStream::element(const Tag& start, QByteArrayView* whole)
{
    qsizetype begin = start.begin;
    int depth = 0;
    for (;;) {
        Tag tag;
        bool broken = false;
        if (!nextTag(buffer_, pos_, &tag, &broken)) {
            // Keeping from the element's begin puts that begin at offset 0 after the fill, hence
            // the reset to 0 below.
            qsizetype keep = begin;
            if (!fill(&keep)) {
                failed_ = true;  // the part ends inside the element
                return false;
            }
            begin = 0;
            continue;
        }
        pos_ = tag.end;
        if (tag.kind == Tag::Start && ++depth > kMaxXmlDepth) {
            failed_ = true;
            return false;
        }
        // depth counts the start tags nested inside; the end tag seen at depth 0 closes `start`
        // itself.
        if (tag.kind == Tag::End && depth-- == 0) {
            *whole = QByteArrayView(buffer_).sliced(begin, tag.end - begin);
            return true;
        }
    }
}

} // namespace datelark::spreadsheet
