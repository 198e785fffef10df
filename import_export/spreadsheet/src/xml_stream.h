#pragma once

#include "xml_markup.h"
#include "zip_archive.h"

#include <QByteArray>
#include <QByteArrayView>

namespace datelark::spreadsheet {

// Elements nest no deeper than this in any part of a workbook that spreadsheet programs write
// (a worksheet goes worksheet > sheetData > row > c > is > r > t); deeper markup is taken for
// damage rather than walked.
inline constexpr int kMaxXmlDepth = 64;

// True when no element of the text nests deeper than kMaxXmlDepth, counted from the text's start.
bool withinXmlDepth(const QByteArray& xml);

// The tags of a part of a package, read piece by piece as the part is inflated, so that a part of
// any size costs only the piece in hand and the element being looked at.
class XmlStream final {
public:
    // false when the package has no such part.
    bool open(const ZipReader& zip, const QByteArray& part);

    // The next tag (comments, processing instructions and CDATA come as Tag::Other); its offsets
    // refer to text(). false at the end of the part or on failure (failed() tells).
    bool next(Tag* tag);
    // After `start` (a Tag::Start just returned by next()), reads on to its end tag: the whole
    // element, valid until the next call. false on damage, on markup nested deeper than
    // kMaxXmlDepth or an element larger than any real one.
    bool element(const Tag& start, QByteArrayView* whole);
    // Writable bytes of the element just returned, for parsers that work in place.
    char* elementData(QByteArrayView whole) { return buffer_.data() + (whole.data() - buffer_.constData()); }

    QByteArrayView text(const Tag& tag) const { return QByteArrayView(buffer_).sliced(tag.begin, tag.end - tag.begin); }
    bool failed() const { return failed_; }
    bool tooLarge() const { return entry_.tooLarge(); }

private:
    // Drops what lies before `keep` and reads another piece; false at the end or on failure.
    bool fill(qsizetype* keep);

    ZipEntryStream entry_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

} // namespace datelark::spreadsheet
