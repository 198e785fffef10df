/*
 * Reads a TrueType file's table directory, loca and glyf tables, finds simple glyphs whose
 * contours wind against the direction their nesting calls for, reverses those contours and
 * rebuilds the font. readGlyphs checks the directory and the glyph offsets; readSimpleGlyph
 * decodes each glyph's flags and delta coordinates into absolute points; contoursOf and
 * disagreeing use signed areas and nesting depth to choose the contours to turn. writeSimpleGlyph
 * re-encodes a changed glyph without instructions. withAgreeingContours then writes a new glyf, a
 * long-format loca, a patched head and a fresh directory with checksums. Every read goes through
 * Reader, which never reads past the data's length.
 */
#include "look/font_outline_fix.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace datelark::look {
namespace {

// Flags of a simple glyph's points.
constexpr quint8 kOnCurve = 0x01;
constexpr quint8 kXShort = 0x02;
constexpr quint8 kYShort = 0x04;
constexpr quint8 kRepeat = 0x08;
constexpr quint8 kXSameOrPositive = 0x10;
constexpr quint8 kYSameOrPositive = 0x20;

// A big-endian cursor over bytes. A read past the end clears ok and gives 0, and once ok is false
// every later read also gives 0, so callers check ok once after a run of reads.
struct Reader {
    const QByteArray& data;
    qsizetype at = 0;
    bool ok = true;

    bool has(qsizetype bytes) const { return ok && at >= 0 && bytes >= 0 && at + bytes <= data.size(); }
    quint8 u8()
    {
        if (!has(1))
            return ok = false, 0;
        return quint8(data[at++]);
    }
    quint16 u16()
    {
        if (!has(2))
            return ok = false, 0;
        const quint16 v = qFromBigEndian<quint16>(data.constData() + at);
        at += 2;
        return v;
    }
    qint16 s16() { return qint16(u16()); }
    quint32 u32()
    {
        if (!has(4))
            return ok = false, 0;
        const quint32 v = qFromBigEndian<quint32>(data.constData() + at);
        at += 4;
        return v;
    }
};

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

struct Table {
    quint32 tag = 0;
    quint32 offset = 0;
    quint32 length = 0;
};

// Packs a four-letter tag with its first letter in the high byte, the same way the directory
// stores tags, so they can be compared as integers.
constexpr quint32 tagOf(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
           | quint32(quint8(name[3]));
}

struct Font {
    std::vector<Table> tables;
    quint32 version = 0;
};

// Parses the offset table: the version, the table count and then 16-byte records. A version other
// than the two TrueType ones is rejected, and so is a record run that passes the end of the data
// or a table that reaches beyond it.
std::optional<Font> readDirectory(const QByteArray& data)
{
    Reader r{data};
    Font font;
    font.version = r.u32();
    const quint16 count = r.u16();
    // searchRange, entrySelector and rangeShift are skipped; they are worked out anew when the
    // font is written.
    r.at += 6;
    if (!r.ok || (font.version != 0x00010000 && font.version != tagOf("true")) || !r.has(qsizetype(count) * 16))
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        Table t;
        t.tag = r.u32();
        r.u32();  // checksum, made anew when written
        t.offset = r.u32();
        t.length = r.u32();
        if (qsizetype(t.offset) + qsizetype(t.length) > data.size())
            return std::nullopt;
        font.tables.push_back(t);
    }
    return font;
}

const Table* find(const Font& font, quint32 tag)
{
    for (const Table& t : font.tables) {
        if (t.tag == tag)
            return &t;
    }
    return nullptr;
}

struct Point {
    qint32 x = 0;
    qint32 y = 0;
    bool onCurve = false;
};

// The flag bits and the field of each coordinate.
struct Axis {
    quint8 shortBit;
    quint8 sameOrPositiveBit;
    // The pointer to member lets one decoding loop fill x on its first pass and y on its second.
    qint32 Point::*coordinate;
};
constexpr Axis kX{kXShort, kXSameOrPositive, &Point::x};
constexpr Axis kY{kYShort, kYSameOrPositive, &Point::y};

// box holds the bounds as read; ends holds each contour's last point index; points hold absolute
// coordinates.
struct SimpleGlyph {
    qint16 box[4] = {};
    std::vector<quint16> ends;
    std::vector<Point> points;
};

// A simple glyph, or none for a composite or unreadable one.
std::optional<SimpleGlyph> readSimpleGlyph(const QByteArray& glyph)
{
    Reader r{glyph};
    const qint16 contours = r.s16();
    // A negative contour count marks a composite glyph and zero an empty one; both come back as
    // none and are copied through unchanged.
    if (!r.ok || contours <= 0)
        return std::nullopt;
    SimpleGlyph g;
    for (qint16& v : g.box)
        v = r.s16();
    if (!r.has(qsizetype(contours) * 2))
        return std::nullopt;
    for (int i = 0; i < contours; ++i)
        g.ends.push_back(r.u16());
    // End indices must rise strictly, so every contour has at least one point and contoursOf can
    // walk them in order.
    for (std::size_t i = 1; i < g.ends.size(); ++i) {
        if (g.ends[i] <= g.ends[i - 1])
            return std::nullopt;
    }
    // Example: ends 10 and 20 give 21 points, 0-10 and 11-20.
    const int pointCount = g.ends.back() + 1;
    const quint16 instructions = r.u16();
    // The instructions are skipped without reading them; the has check that follows also catches a
    // length that runs past the data.
    r.at += instructions;
    // Every point needs at least one flag byte: a count beyond the data is not a glyph.
    if (!r.has(pointCount))
        return std::nullopt;
    std::vector<quint8> flags;
    flags.reserve(std::size_t(pointCount));
    while (r.ok && int(flags.size()) < pointCount) {
        const quint8 flag = r.u8();
        flags.push_back(flag);
        if (flag & kRepeat) {
            // A repeat flag is followed by a count of extra copies. The copies stop at pointCount,
            // so a large count cannot grow the flags beyond the points.
            for (int n = r.u8(); n > 0 && int(flags.size()) < pointCount; --n)
                flags.push_back(flag);
        }
    }
    g.points.resize(std::size_t(pointCount));
    // All x deltas come before all y deltas in the data, so x is decoded for every point first and
    // then y.
    for (const Axis& axis : {kX, kY}) {
        qint32 value = 0;
        for (int i = 0; i < pointCount && r.ok; ++i) {
            const quint8 f = flags[std::size_t(i)];
            if (f & axis.shortBit)
                value += (f & axis.sameOrPositiveBit) ? r.u8() : -int(r.u8());
            else if (!(f & axis.sameOrPositiveBit))
                value += r.s16();
            g.points[std::size_t(i)].*axis.coordinate = value;
            g.points[std::size_t(i)].onCurve = f & kOnCurve;
        }
    }
    // A truncated coordinate stream stops both loops early and rejects the glyph.
    if (!r.ok)
        return std::nullopt;
    return g;
}

// Appends one coordinate's change from the point before, in the shortest form its flag allows,
// and gives the flag bits that say which.
quint8 writeDelta(QByteArray& out, qint32 delta, const Axis& axis)
{
    // A zero change takes no bytes; the sameOrPositive bit without the short bit means a repeat.
    if (delta == 0)
        return axis.sameOrPositiveBit;
    // A magnitude up to 255 fits one byte: -40 writes 40 with the short bit and without the
    // positive bit.
    if (delta > -256 && delta < 256) {
        out.append(char(quint8(delta > 0 ? delta : -delta)));
        return quint8(axis.shortBit | (delta > 0 ? axis.sameOrPositiveBit : 0));
    }
    // Anything wider is written as a signed 16-bit delta, which neither bit marks.
    put16(out, quint16(qint16(delta)));
    return 0;
}

// The contour count, box and ends are kept as read. The points are written one flag each, with no
// repeats, followed by the x stream and then the y stream.
QByteArray writeSimpleGlyph(const SimpleGlyph& g)
{
    QByteArray out;
    put16(out, quint16(g.ends.size()));
    for (const qint16 v : g.box)
        put16(out, quint16(v));
    for (const quint16 end : g.ends)
        put16(out, end);
    put16(out, 0);  // no instructions
    QByteArray xs;
    QByteArray ys;
    qint32 lastX = 0;
    qint32 lastY = 0;
    for (const Point& p : g.points) {
        quint8 flag = p.onCurve ? kOnCurve : 0;
        flag |= writeDelta(xs, p.x - lastX, kX);
        flag |= writeDelta(ys, p.y - lastY, kY);
        out.append(char(flag));
        lastX = p.x;
        lastY = p.y;
    }
    return out + xs + ys;
}

// Holds the first and last point indices, twice the signed area, and the bounding box, with top as
// the largest y.
struct Contour {
    int first = 0;
    int last = 0;
    qint64 twiceArea = 0;
    qint32 left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<Contour> contoursOf(const SimpleGlyph& g)
{
    std::vector<Contour> contours;
    int first = 0;
    for (const quint16 end : g.ends) {
        Contour c;
        c.first = first;
        c.last = end;
        c.left = c.right = g.points[std::size_t(first)].x;
        c.top = c.bottom = g.points[std::size_t(first)].y;
        for (int i = first; i <= end; ++i) {
            const Point& p = g.points[std::size_t(i)];
            const Point& q = g.points[std::size_t(i == end ? first : i + 1)];
            // The shoelace sum: its sign gives the contour's winding, positive for
            // counter-clockwise in y-up coordinates.
            c.twiceArea += qint64(p.x) * q.y - qint64(q.x) * p.y;
            c.left = std::min(c.left, p.x);
            c.right = std::max(c.right, p.x);
            c.bottom = std::min(c.bottom, p.y);
            c.top = std::max(c.top, p.y);
        }
        contours.push_back(c);
        first = end + 1;
    }
    return contours;
}

// Nesting is judged by bounding boxes: the inner box must lie within the outer box and the inner
// contour must enclose less area. Two contours with the same box and area are not inside each
// other.
bool inside(const Contour& inner, const Contour& outer)
{
    return &inner != &outer && inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom
           && inner.top <= outer.top && std::llabs(inner.twiceArea) < std::llabs(outer.twiceArea);
}

// The contours to turn round: an outer contour (inside an even number of others) runs the way
// the largest outer contour runs, a hole the other way.
std::vector<std::size_t> disagreeing(const SimpleGlyph& g)
{
    const std::vector<Contour> contours = contoursOf(g);
    // Glyphs have a handful of contours; a font that claims thousands is not worth the quadratic look.
    if (contours.size() > 64)
        return {};
    // depth[i] counts the contours that enclose contour i: an even depth is an outer contour, an
    // odd depth a hole.
    std::vector<int> depth(contours.size(), 0);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        for (std::size_t j = 0; j < contours.size(); ++j) {
            if (inside(contours[i], contours[j]))
                ++depth[i];
        }
    }
    // The outer contour with the largest area sets the reference direction; when no outer contour
    // has a nonzero area, nothing is turned.
    std::optional<bool> outerPositive;
    qint64 largest = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (depth[i] % 2 == 0 && std::llabs(contours[i].twiceArea) > largest) {
            largest = std::llabs(contours[i].twiceArea);
            outerPositive = contours[i].twiceArea > 0;
        }
    }
    std::vector<std::size_t> result;
    if (!outerPositive)
        return result;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        // A contour with zero area has no direction, so it is skipped.
        if (contours[i].twiceArea == 0)
            continue;
        // Example: with a positive reference, an outer contour whose area is -300 or a hole whose
        // area is +50 is listed.
        const bool wantPositive = (depth[i] % 2 == 0) == *outerPositive;
        if ((contours[i].twiceArea > 0) != wantPositive)
            result.push_back(i);
    }
    return result;
}

struct Glyphs {
    Font font;
    const Table* glyf = nullptr;
    // The offsets are relative to the start of the glyf table; glyf points to a record in
    // font.tables.
    std::vector<quint32> offsets;  // numGlyphs + 1 offsets into glyf
};

std::optional<Glyphs> readGlyphs(const QByteArray& data)
{
    auto font = readDirectory(data);
    if (!font)
        return std::nullopt;
    Glyphs glyphs{*font, nullptr, {}};
    const Table* head = find(glyphs.font, tagOf("head"));
    const Table* maxp = find(glyphs.font, tagOf("maxp"));
    const Table* loca = find(glyphs.font, tagOf("loca"));
    glyphs.glyf = find(glyphs.font, tagOf("glyf"));
    // head must reach indexToLocFormat at byte 50 and maxp must reach numGlyphs at byte 4, which
    // are the fields read below.
    if (!head || !maxp || !loca || !glyphs.glyf || head->length < 54 || maxp->length < 6)
        return std::nullopt;
    Reader r{data};
    r.at = head->offset + 50;
    const qint16 longOffsets = r.s16();
    r.at = maxp->offset + 4;
    const int count = r.u16();
    // A short loca entry stores half the offset, which is why it is doubled below.
    const qsizetype entry = longOffsets ? 4 : 2;
    // loca must hold numGlyphs + 1 entries: 100 glyphs in the short form need 202 bytes.
    if (!r.ok || qsizetype(loca->length) < (count + 1) * entry)
        return std::nullopt;
    r.at = loca->offset;
    for (int i = 0; i <= count; ++i) {
        const quint32 offset = longOffsets ? r.u32() : quint32(r.u16()) * 2;
        // The offsets must stay within glyf and never decrease, so each glyph's length, the next
        // offset minus its own, is never negative.
        if (offset > glyphs.glyf->length || (!glyphs.offsets.empty() && offset < glyphs.offsets.back()))
            return std::nullopt;
        glyphs.offsets.push_back(offset);
    }
    return glyphs;
}

QByteArray glyphData(const QByteArray& data, const Glyphs& glyphs, std::size_t index)
{
    // Equal neighbouring offsets give an empty glyph, which readSimpleGlyph rejects and which is
    // therefore copied through as it is.
    const quint32 start = glyphs.offsets[index];
    return data.mid(qsizetype(glyphs.glyf->offset + start), qsizetype(glyphs.offsets[index + 1] - start));
}

quint32 checksum(const QByteArray& table)
{
    // The checksum is the sum of the big-endian 32-bit words after zero padding to a multiple of
    // four; the unsigned sum wraps on overflow.
    quint32 sum = 0;
    QByteArray padded = table;
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

}  // namespace

int glyphsWithDisagreeingContours(const QByteArray& font)
{
    const auto glyphs = readGlyphs(font);
    // An unreadable font counts as 0, the same as a font that needs no change.
    if (!glyphs)
        return 0;
    int count = 0;
    for (std::size_t i = 0; i + 1 < glyphs->offsets.size(); ++i) {
        const auto glyph = readSimpleGlyph(glyphData(font, *glyphs, i));
        if (glyph && !disagreeing(*glyph).empty())
            ++count;
    }
    return count;
}

QByteArray withAgreeingContours(const QByteArray& font)
{
    const auto glyphs = readGlyphs(font);
    if (!glyphs)
        return font;
    QByteArray glyf;
    std::vector<quint32> offsets;
    bool changed = false;
    for (std::size_t i = 0; i + 1 < glyphs->offsets.size(); ++i) {
        // Each glyph starts on a four-byte boundary in the new glyf, and offsets are stored whole,
        // so loca is written in the long form.
        offsets.push_back(quint32(glyf.size()));
        QByteArray data = glyphData(font, *glyphs, i);
        // Composite and unreadable glyphs keep their bytes, hinting included.
        if (auto glyph = readSimpleGlyph(data)) {
            const std::vector<std::size_t> turn = disagreeing(*glyph);
            if (!turn.empty()) {
                const std::vector<Contour> contours = contoursOf(*glyph);
                for (const std::size_t c : turn) {
                    // Reversing a contour's points in place flips its winding. The points stay
                    // within the contour's own index range, so ends stay valid.
                    std::reverse(glyph->points.begin() + contours[c].first,
                                 glyph->points.begin() + contours[c].last + 1);
                }
                data = writeSimpleGlyph(*glyph);
                changed = true;
            }
        }
        glyf.append(data);
        glyf.append(QByteArray((4 - glyf.size() % 4) % 4, '\0'));
    }
    offsets.push_back(quint32(glyf.size()));
    // When no glyph was turned, the original bytes come back and the font is not rebuilt.
    if (!changed)
        return font;

    QByteArray loca;
    for (const quint32 offset : offsets)
        put32(loca, offset);

    // The tables again, in their order, with the new glyphs and long glyph offsets.
    std::vector<std::pair<quint32, QByteArray>> tables;
    for (const Table& t : glyphs->font.tables) {
        QByteArray bytes = font.mid(qsizetype(t.offset), qsizetype(t.length));
        if (t.tag == tagOf("glyf"))
            bytes = glyf;
        else if (t.tag == tagOf("loca"))
            bytes = loca;
        else if (t.tag == tagOf("head"))
            qToBigEndian<qint16>(1, bytes.data() + 50);  // indexToLocFormat: long
        // The tables keep their directory order, which the offsets below rely on.
        tables.emplace_back(t.tag, bytes);
    }
    QByteArray out;
    put32(out, glyphs->font.version);
    const quint16 count = quint16(tables.size());
    // power is the largest power of two not above the table count: 15 tables give power 8 and log2
    // 3, so searchRange is 128 and rangeShift is 112.
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    // Table data begins after the 12-byte header and the 16-byte records, each table padded to
    // four bytes: 15 tables start at byte 252.
    quint32 offset = quint32(12 + 16 * tables.size());
    for (const auto& [tag, bytes] : tables) {
        put32(out, tag);
        put32(out, checksum(bytes));
        put32(out, offset);
        put32(out, quint32(bytes.size()));
        offset += quint32((bytes.size() + 3) / 4 * 4);
    }
    // Each table is padded with zeros to four bytes, matching the offsets written in the
    // directory.
    for (const auto& [tag, bytes] : tables) {
        out.append(bytes);
        out.append(QByteArray((4 - bytes.size() % 4) % 4, '\0'));
    }
    return out;
}

}  // namespace datelark::look
