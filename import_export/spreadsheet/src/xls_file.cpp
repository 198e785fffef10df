/*
 * Reads Excel 97-2003 workbooks: open copies the workbook stream out of the compound file, and
 * readGlobals walks its first substream once, keeping the code page, date mode, which XF styles
 * show dates, the shared strings and each worksheet's name and offset. loadSheet later walks one
 * sheet's substream from its offset and puts each value into a SheetData that shares the string
 * table and read budget. Records are read with RecordWalk, and strings that run on into CONTINUE
 * records with ContinuedReader; both the BIFF8 and the older BIFF5 layout are read, BIFF5 texts
 * being bytes decoded by the code page.
 */
#include "xls_file.h"

#include "cell_text.h"
#include "compound_file.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>
#include <unordered_map>

namespace datelark::spreadsheet {

namespace {

enum RecordId : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kWorksheetBof = 0x0010;
// A record longer than this is taken as damage.
constexpr qsizetype kMaxRecord = 8224;
// A full Excel 97 sheet of numbers takes about this; the stream is copied out of the file whole.
constexpr qint64 kMaxWorkbookStream = qint64(128) << 20;

struct Record {
    quint16 id = 0;
    QByteArrayView data;
};

// Out-of-range reads return 0 instead of reading past the data, so short records give zero fields
// rather than failing.
quint16 u16(QByteArrayView data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.data() + at) : 0;
}

quint32 u32(QByteArrayView data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.data() + at) : 0;
}

// The records of a BIFF stream from an offset; each length is checked against the stream.
class RecordWalk final {
public:
    // Holds a reference to the stream, so the stream must outlive the walk.
    RecordWalk(const QByteArray& stream, qsizetype from) : stream_(stream), pos_(from) {}

    bool next(Record* record)
    {
        // Fewer than four bytes left is a clean end; only a length over kMaxRecord or past the
        // stream sets damaged_.
        if (pos_ + 4 > stream_.size())
            return false;
        const quint16 length = u16(stream_, pos_ + 2);
        if (length > kMaxRecord || pos_ + 4 + length > stream_.size()) {
            damaged_ = true;
            return false;
        }
        record->id = u16(stream_, pos_);
        record->data = QByteArrayView(stream_).sliced(pos_ + 4, length);
        pos_ += 4 + length;
        return true;
    }
    // The next record's id without taking it (0 at the end).
    quint16 peek() const { return pos_ + 4 <= stream_.size() ? u16(stream_, pos_) : 0; }
    bool damaged() const { return damaged_; }

private:
    const QByteArray& stream_;
    qsizetype pos_;
    bool damaged_ = false;
};

// Characters of a BIFF8 string: one byte each (the low half of UTF-16) or two.
QString biff8Characters(QByteArrayView bytes, bool wide)
{
    // An odd trailing byte is dropped by the division.
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
    return QString::fromLatin1(bytes.data(), bytes.size());
}

// A BIFF8 string inside one record at `at`: length (one or two bytes), flags, optional run and
// extension counts, characters. As many characters as the record holds are taken.
QString biff8String(QByteArrayView data, qsizetype at, bool shortLength)
{
    const qsizetype lengthSize = shortLength ? 1 : 2;
    if (at + lengthSize + 1 > data.size())
        return {};
    const qsizetype count = shortLength ? quint8(data[at]) : u16(data, at);
    const quint8 flags = quint8(data[at + lengthSize]);
    qsizetype pos = at + lengthSize + 1;
    // Flag 0x08 adds a 2-byte run count and 0x04 a 4-byte extension size before the characters;
    // both are skipped, and nothing after the characters is read.
    if (flags & 0x08)
        pos += 2;
    if (flags & 0x04)
        pos += 4;
    const bool wide = flags & 0x01;
    const qsizetype available = std::max<qsizetype>(0, data.size() - pos);
    // Wide characters are taken in whole byte pairs: a count of 5, wide, with 7 bytes left takes 6
    // bytes, three characters.
    const qsizetype bytes = std::min(count * (wide ? 2 : 1), wide ? available & ~qsizetype(1) : available);
    return bytes > 0 ? biff8Characters(data.sliced(pos, bytes), wide) : QString();
}

// The data of a record and the CONTINUE records after it, read across their borders as BIFF8 says:
// characters that go on in the next record begin it with a new flags byte.
class ContinuedReader final {
public:
    void add(QByteArrayView segment) { segments_.push_back(segment); }

    // Raw bytes cross record borders with no flags byte; out may be null to skip bytes.
    bool bytes(qsizetype count, QByteArray* out = nullptr)
    {
        while (count > 0) {
            if (!ensureData())
                return false;
            const qsizetype take = std::min(count, segments_[segment_].size() - offset_);
            if (out)
                out->append(segments_[segment_].data() + offset_, take);
            offset_ += take;
            count -= take;
        }
        return true;
    }
    // A little-endian number that may lie across a record border.
    template <typename Number>
    bool number(Number* value)
    {
        QByteArray b;
        if (!bytes(qsizetype(sizeof(Number)), &b))
            return false;
        *value = qFromLittleEndian<Number>(b.constData());
        return true;
    }

    // Reads one whole BIFF8 string, then skips its rich-text runs (four bytes each) and extension
    // bytes so the next string starts right after.
    bool string(QString* text)
    {
        quint16 count = 0;
        quint8 flags = 0;
        if (!number(&count) || !number(&flags))
            return false;
        quint16 runs = 0;
        quint32 extension = 0;
        if ((flags & 0x08) && !number(&runs))
            return false;
        if ((flags & 0x04) && !number(&extension))
            return false;
        bool wide = flags & 0x01;
        text->clear();
        qsizetype left = count;
        while (left > 0) {
            // At a border the next record begins with a flags byte whose low bit sets the width of
            // the remaining characters, so one string can switch between one and two bytes per
            // character.
            if (offset_ == segments_[segment_].size()) {
                if (segment_ + 1 >= segments_.size())
                    return false;
                ++segment_;
                offset_ = 0;
                quint8 continued = 0;
                if (!number(&continued))
                    return false;
                wide = continued & 0x01;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype take = std::min(left, (segments_[segment_].size() - offset_) / width);
            if (take == 0)
                return false;  // half a character before a record border
            text->append(biff8Characters(segments_[segment_].sliced(offset_, take * width), wide));
            offset_ += take * width;
            left -= take;
        }
        return bytes(qsizetype(runs) * 4) && bytes(qsizetype(extension));
    }

    bool atEnd()
    {
        return !ensureData();
    }

private:
    bool ensureData()
    {
        // Skips used-up segments; at the end of the last one it returns false and stays there, so
        // later reads keep failing.
        while (segment_ < segments_.size() && offset_ == segments_[segment_].size()) {
            if (segment_ + 1 >= segments_.size())
                return false;
            ++segment_;
            offset_ = 0;
        }
        return segment_ < segments_.size();
    }

    std::vector<QByteArrayView> segments_;
    std::size_t segment_ = 0;
    qsizetype offset_ = 0;
};

// Bit 1 set means the upper 30 bits are a signed integer; otherwise they are the top 30 bits of a
// double whose other bits are zero. Bit 0 set divides by 100: rk 0x0F gives 3 / 100 = 0.03.
double rkNumber(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    // Codes not listed above are shown as #N/A.
    default: return QStringLiteral("#N/A");
    }
}

QString damagedReason()
{
    return QStringLiteral("файл формата Excel 97-2003 повреждён");
}

} // namespace

std::unique_ptr<XlsFile> XlsFile::open(const QByteArray& file, ErrorKind* kind, QString* reason)
{
    std::unique_ptr<XlsFile> xls(new XlsFile());
    bool tooLarge = false;
    // "Book" is tried only when "Workbook" is absent, not when it was refused as too large.
    std::optional<QByteArray> stream = compoundFileStream(file, QStringLiteral("Workbook"), kMaxWorkbookStream, &tooLarge);
    if (!stream && !tooLarge)
        stream = compoundFileStream(file, QStringLiteral("Book"), kMaxWorkbookStream, &tooLarge);
    if (!stream) {
        *kind = tooLarge ? ErrorKind::TooLarge : ErrorKind::NotAWorkbook;
        *reason = tooLarge ? tooLargeReason() : QStringLiteral("файл не является книгой Excel");
        return nullptr;
    }
    xls->budget_->chargeInflated(stream->size());
    xls->stream_ = std::move(*stream);
    *kind = ErrorKind::NotAWorkbook;
    if (!xls->readGlobals(reason))
        return nullptr;
    return xls;
}

bool XlsFile::readGlobals(QString* reason)
{
    RecordWalk walk(stream_, 0);
    Record record;
    // The globals must open with a BOF record of at least four bytes, whose first field is the
    // BIFF version.
    if (!walk.next(&record) || record.id != kBof || record.data.size() < 4) {
        *reason = QStringLiteral("файл не является книгой Excel");
        return false;
    }
    const quint16 version = u16(record.data, 0);
    biff8_ = version == kBiff8;
    if (!biff8_ && version != 0x0500) {
        *reason = QStringLiteral("формат этой книги Excel слишком старый");
        return false;
    }
    // Without a CODEPAGE record, BIFF5 texts are decoded as code page 1252.
    if (!biff8_)
        codePage_ = 1252;
    // customDate maps a format id to whether its code shows a date; formatIds holds each XF's
    // format id in record order, so an XF's index is its position.
    std::unordered_map<int, bool> customDate;
    std::vector<int> formatIds;
    while (walk.next(&record) && record.id != kEof) {
        const QByteArrayView data = record.data;
        switch (record.id) {
        case kFilePass:
            *reason = QStringLiteral("книга защищена паролем");
            return false;
        case kCodePage:
            codePage_ = u16(data, 0);
            break;
        case kDateMode:
            date1904_ = u16(data, 0) == 1;
            break;
        case kFormat: {
            QString code;
            // A BIFF8 format code is a string with a two-byte length after the two-byte format id;
            // BIFF5 has a one-byte length at offset 2 and the bytes from 3, cut to what the record
            // holds.
            if (biff8_)
                code = biff8String(data, 2, false);
            else if (data.size() >= 3)
                code = decodeBytes(data.sliced(3, std::min<qsizetype>(quint8(data[2]), data.size() - 3)));
            customDate[u16(data, 0)] = isDateFormatCode(code);
            break;
        }
        case kXf:
            formatIds.push_back(u16(data, 2));
            break;
        case kBoundSheet: {
            if (data.size() < 7 || data[5] != 0)
                break;  // charts, macro and module sheets are no worksheets
            QString name = biff8_ ? biff8String(data, 6, true)
                                  : decodeBytes(data.sliced(7, std::min<qsizetype>(quint8(data[6]), data.size() - 7)));
            if (name.isEmpty())
                name = QStringLiteral("Лист%1").arg(names_.size() + 1);
            names_.push_back(name);
            // The first field is the offset of the sheet's BOF record in the stream, where
            // loadSheet starts its walk.
            sheetOffsets_.push_back(u32(data, 0));
            break;
        }
        case kSst: {
            if (!biff8_)
                break;
            ContinuedReader reader;
            reader.add(data);
            // The table may spread over CONTINUE records; they are gathered so strings can cross
            // their borders.
            while (walk.peek() == kContinue && walk.next(&record))
                reader.add(record.data);
            // The counts at the start are not trusted: the strings are read as long as there are any.
            reader.bytes(8);
            QString text;
            // A string that can't be finished ends the table; the strings read so far are kept and
            // the walk goes on.
            while (!reader.atEnd() && reader.string(&text)) {
                sharedStrings_->append(text.toUtf8());
                // Checked after each string, so a huge table is refused before it is all built.
                if (sharedStrings_->bytes() > ReadBudget::kMaxKept) {
                    *reason = tooLargeReason();
                    return false;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // Checked after the loop because next() only flags damage by stopping early.
    if (walk.damaged()) {
        *reason = damagedReason();
        return false;
    }
    budget_->chargeKept(sharedStrings_->bytes());
    // Built after the walk so each XF finds its format whatever the order of FORMAT and XF
    // records; ids without a FORMAT record go to isBuiltInDateFormat.
    for (int id : formatIds) {
        const auto custom = customDate.find(id);
        dateStyles_.push_back(custom != customDate.end() ? custom->second : isBuiltInDateFormat(id));
    }
    return true;
}

QString XlsFile::decodeBytes(QByteArrayView bytes) const
{
    // The decoder is named from the code page, so 1251 gives "windows-1251"; the two code pages
    // below and any name the decoder doesn't know fall back to Latin-1.
    QStringDecoder decoder(("windows-" + QByteArray::number(codePage_)).constData());
    if (codePage_ == 367 || codePage_ == 1200 || !decoder.isValid())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return decoder.decode(bytes);
}

bool XlsFile::isDateFormat(int xf) const
{
    // An XF index outside the table counts as not a date.
    return xf >= 0 && xf < int(dateStyles_.size()) && dateStyles_[size_t(xf)];
}

SheetLoad XlsFile::loadSheet(int index, int throughRow)
{
    Q_UNUSED(throughRow);  // a legacy sheet is at most 65,536 rows and read whole
    if (index < 0 || index >= int(names_.size()))
        return sheetLoadFailure(ErrorKind::BadAddress, noSuchSheetReason(index));
    const QString damaged = unreadableSheetReason(names_[size_t(index)]);
    // The walk starts at the offset from the sheet's BOUNDSHEET record, and its first record must
    // be a worksheet BOF.
    RecordWalk walk(stream_, qsizetype(sheetOffsets_[size_t(index)]));
    Record record;
    if (!walk.next(&record) || record.id != kBof || u16(record.data, 2) != kWorksheetBof)
        return sheetLoadFailure(ErrorKind::SheetUnreadable, damaged);

    auto data = std::make_unique<SheetData>(date1904_, sharedStrings_, budget_);
    bool kept = true;
    // A number is stored as a date when its XF shows one; a false result from SheetData ends the
    // walk as too large.
    const auto number = [&](int row, int column, int xf, double value) {
        kept = data->putNumber(row, column, value, isDateFormat(xf));
    };
    int depth = 1;  // charts embedded in the sheet bring their own BOF ... EOF
    int pendingRow = 0, pendingColumn = 0;  // a formula whose text result follows in a STRING record
    while (kept && walk.next(&record)) {
        const QByteArrayView d = record.data;
        if (record.id == kBof) {
            ++depth;
            continue;
        }
        if (record.id == kEof) {
            if (--depth == 0)
                break;
            continue;
        }
        if (depth != 1)
            continue;
        // Cell records begin with row, column and XF index, 0-based in the file; records too short
        // for them read zeros.
        const int row = u16(d, 0) + 1;
        const int column = u16(d, 2) + 1;
        const int xf = u16(d, 4);
        switch (record.id) {
        case kNumber:
            if (d.size() >= 14) {
                double value = 0;
                std::memcpy(&value, d.data() + 6, sizeof value);
                number(row, column, xf, value);
            }
            break;
        case kRk:
            if (d.size() >= 10)
                number(row, column, xf, rkNumber(u32(d, 6)));
            break;
        case kMulRk:
            // MULRK holds six-byte xf and RK pairs from offset 4 and ends with a two-byte last
            // column, which the loop leaves out: an 18-byte record holds two cells, at 4 and 10.
            for (qsizetype at = 4, c = column; at + 6 <= d.size() - 2 && kept; at += 6, ++c)
                number(row, int(c), u16(d, at), rkNumber(u32(d, at + 2)));
            break;
        case kLabelSst:
            // An index past the shared table is skipped, not stored.
            if (d.size() >= 10 && u32(d, 6) < sharedStrings_->size())
                kept = data->putSharedText(row, column, u32(d, 6));
            break;
        case kLabel:
        case kRString: {
            // BIFF8 text is a string at offset 6; BIFF5 has a two-byte length at 6 and bytes from
            // 8, clamped to the record.
            const QString text = biff8_ ? biff8String(d, 6, false)
                                        : decodeBytes(d.sliced(std::min<qsizetype>(8, d.size()),
                                                               std::clamp<qsizetype>(u16(d, 6), 0, std::max<qsizetype>(0, d.size() - 8))));
            if (!text.isEmpty())
                kept = data->putText(row, column, text.toUtf8());
            break;
        }
        case kBoolErr:
            if (d.size() >= 8) {
                // Byte 7 tells an error from a boolean; byte 6 is the error code or the boolean.
                kept = d[7] ? data->put(row, column, {CellValue::Kind::Error, 0, errorText(quint8(d[6]))})
                            : data->put(row, column, {CellValue::Kind::Boolean, d[6] ? 1.0 : 0.0, {}});
            }
            break;
        case kFormula:
            // The result of the last calculation is kept in the record (a text one in the STRING
            // record that follows); that is what the cell shows.
            if (d.size() < 14)
                break;
            // The 8-byte result at offset 6 is a double unless its last two bytes are both 0xFF;
            // then byte 6 gives the kind and byte 8 the boolean or error code, and other kinds
            // store nothing.
            if (quint8(d[12]) != 0xFF || quint8(d[13]) != 0xFF) {
                double value = 0;
                std::memcpy(&value, d.data() + 6, sizeof value);
                number(row, column, xf, value);
            } else if (d[6] == 0) {
                // A text result waits for the STRING record that follows to supply it.
                pendingRow = row;
                pendingColumn = column;
            } else if (d[6] == 1) {
                kept = data->put(row, column, {CellValue::Kind::Boolean, d[8] ? 1.0 : 0.0, {}});
            } else if (d[6] == 2) {
                kept = data->put(row, column, {CellValue::Kind::Error, 0, errorText(quint8(d[8]))});
            }
            continue;
        case kString:
            if (pendingRow > 0) {
                // BIFF8 string at offset 0; BIFF5 has a two-byte length and bytes from 2.
                const QString text = biff8_ ? biff8String(d, 0, false)
                                            : decodeBytes(d.sliced(std::min<qsizetype>(2, d.size()),
                                                                   std::clamp<qsizetype>(u16(d, 0), 0, std::max<qsizetype>(0, d.size() - 2))));
                if (!text.isEmpty())
                    kept = data->putText(pendingRow, pendingColumn, text.toUtf8());
            }
            // Any STRING record clears the pending cell, so one text result is used once.
            pendingRow = 0;
            continue;
        default:
            continue;
        }
    }
    // Running out of budget is reported before damage, since either ends the walk early.
    if (!kept)
        return sheetLoadFailure(ErrorKind::TooLarge, tooLargeReason());
    if (walk.damaged())
        return sheetLoadFailure(ErrorKind::SheetUnreadable, damaged);
    SheetLoad load;
    load.data = std::move(data);
    // The whole sheet is read, so it counts as loaded through the last row.
    load.through = kMaxRows;
    return load;
}

} // namespace datelark::spreadsheet
