/*
 * Rewrites the XML text of one worksheet so it shows the cells changed in a SheetData, copying the
 * rest byte for byte. rewrite first splits the text around the sheetData element, then walks its
 * row tags in order, merging them with the sorted list from changed(): unchanged rows are copied,
 * changed rows are parsed with pugixml and reprinted with those cells replaced by inline strings,
 * and changed rows the file lacks are written as new markup at their sorted place. The dimension
 * reference in the head is widened to cover the changes. Whether a formula was removed, and the
 * ids of shared formulas whose master was removed, are returned with the text.
 */
#include "sheet_rewriter.h"

#include "cell_text.h"
#include "xml_markup.h"
#include "xml_names.h"
#include "xml_stream.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace datelark::spreadsheet {

namespace {

// Escaping for text content written by hand: after encodeOoxmlEscapes, only &, < and > need
// escaping outside attributes, and a carriage return becomes a character reference because XML
// parsers turn a literal one into a line feed. Working on UTF-8 bytes is sound, since these ASCII
// bytes never occur inside a multibyte sequence.
QByteArray escapedText(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = encodeOoxmlEscapes(text).toUtf8();
    out.reserve(utf8.size() + 16);
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

bool needsPreservedSpace(const QString& text)
{
    // Callers pass only non-empty text, as front() and back() require. Edge whitespace or a line
    // break gets xml:space="preserve" so readers keep it.
    return text.front().isSpace() || text.back().isSpace() || text.contains(u'\n');
}

QByteArray cellReference(int row, int column)
{
    return (columnName(column) + QString::number(row)).toLatin1();
}

// The walk over the sheet text behind rewriteSheet.
class SheetRewriter final {
public:
    // Both are held by reference, so xml and data must outlive the rewriter.
    SheetRewriter(const QByteArray& xml, const SheetData& data) : xml_(xml), data_(data) {}

    std::optional<QByteArray> rewrite(QString* reason)
    {
        if (!findSheetData()) {
            *reason = QStringLiteral("у листа нет читаемой таблицы ячеек");
            return std::nullopt;
        }
        // The bounds of all changes feed widenedDimension; with no changes maxRow_ stays 0 and the
        // head is copied as it is.
        const auto& changes = data_.changed();
        for (const auto& [row, column] : changes) {
            minRow_ = std::min(minRow_, row);
            maxRow_ = std::max(maxRow_, row);
            minColumn_ = std::min(minColumn_, column);
            maxColumn_ = std::max(maxColumn_, column);
        }

        QByteArray out;
        out.reserve(xml_.size() + qsizetype(changes.size()) * 64);
        out += widenedDimension(head_);

        // pos marks what has been copied to out and scan where the tag search goes on; both jump
        // past each row handled.
        size_t next = 0;  // the first change not written yet
        int lastNumber = 0;
        qsizetype pos = bodyBegin_;  // copied up to here
        qsizetype scan = bodyBegin_;
        Tag tag;
        bool broken = false;
        // Only tags that begin before the sheetData end tag count; when nextTag stops, `broken`
        // tells damage from the plain end of the text.
        while (scan < bodyEnd_ && nextTag(xml_, scan, &tag, &broken) && tag.begin < bodyEnd_) {
            scan = tag.end;
            if ((tag.kind != Tag::Start && tag.kind != Tag::Empty) || localPart(tag.name) != "row")
                continue;
            const qsizetype rowBegin = tag.begin;
            const QByteArrayView startTag = QByteArrayView(xml_).sliced(tag.begin, tag.end - tag.begin);
            qsizetype rowEnd = tag.end;
            // A start tag's row runs to its matching end tag; an empty row tag is its own end.
            if (tag.kind == Tag::Start && !skipElement(tag.end, &rowEnd)) {
                *reason = QStringLiteral("строка листа не закрыта");
                return std::nullopt;
            }
            const auto [rBegin, rEnd] = attributeSpan(startTag, "r");
            const int declared = rBegin >= 0 ? startTag.sliced(rBegin, rEnd - rBegin).toInt() : 0;
            // A row without r, or with an unreadable or zero one, takes the number after the
            // previous row. Example: r="3" followed by two rows without r gives 3, 4, 5.
            const int number = declared > 0 ? declared : lastNumber + 1;

            out += QByteArrayView(xml_).sliced(pos, rowBegin - pos);
            // Changed rows below this one that the file lacks go in first, named with this row's
            // tag name so their prefix matches.
            next = writeNewRows(out, next, number, tag.name);
            // Changes are sorted by row, so this row's, if any, start at next; editRow consumes
            // them and moves next past them.
            if (next < changes.size() && changes[next].first == number) {
                std::optional<QByteArray> edited = editRow(QByteArrayView(xml_).sliced(rowBegin, rowEnd - rowBegin), number, &next);
                if (!edited) {
                    *reason = QStringLiteral("строка %1 листа не читается").arg(number);
                    return std::nullopt;
                }
                out += *edited;
            } else if (rBegin < 0) {
                // The row's number was implied by its place; new rows before it need it said.
                const qsizetype nameEnd = 1 + tag.name.size();
                out += startTag.first(nameEnd);
                out += " r=\"" + QByteArray::number(number) + '"';
                out += QByteArrayView(xml_).sliced(rowBegin + nameEnd, rowEnd - rowBegin - nameEnd);
            } else {
                out += QByteArrayView(xml_).sliced(rowBegin, rowEnd - rowBegin);
            }
            lastNumber = number;
            pos = scan = rowEnd;
        }
        if (broken) {
            *reason = QStringLiteral("разметка листа повреждена");
            return std::nullopt;
        }
        // The text after the last row, up to the end tag, is copied; then every change still
        // unwritten is appended, since kMaxRows + 1 is above every row number.
        out += QByteArrayView(xml_).sliced(pos, bodyEnd_ - pos);
        writeNewRows(out, next, kMaxRows + 1, rowName_);
        out += tail_;
        return out;
    }

    bool formulaRemoved() const { return formulaRemoved_; }
    const std::set<std::string>& detachedSharedFormulas() const { return detachedSharedFormulas_; }

private:
    // Splits the text into what comes before the rows (ending with the sheetData start tag), the
    // rows, and what follows (starting with the sheetData end tag).
    bool findSheetData()
    {
        Tag tag;
        bool broken = false;
        qsizetype pos = 0;
        while (nextTag(xml_, pos, &tag, &broken)) {
            pos = tag.end;
            if ((tag.kind != Tag::Start && tag.kind != Tag::Empty) || localPart(tag.name) != "sheetData")
                continue;
            // The prefix of sheetData, such as x: in x:sheetData, names the rows written at the
            // end, where no file row gives a name.
            const QByteArray name = tag.name.toByteArray();
            const qsizetype colon = name.lastIndexOf(':');
            rowName_ = (colon < 0 ? QByteArray() : name.left(colon + 1)) + "row";
            // An empty sheetData tag is split into a start tag (its last two characters, "/>",
            // replaced by '>') and a written end tag, with an empty body between.
            if (tag.kind == Tag::Empty) {
                QByteArray open = xml_.mid(tag.begin, tag.end - tag.begin);
                open.chop(2);
                head_ = xml_.left(tag.begin) + open + '>';
                tail_ = "</" + name + '>' + xml_.mid(tag.end);
                bodyBegin_ = bodyEnd_ = tag.end;
                return true;
            }
            qsizetype end = 0;
            if (!skipElement(tag.end, &end))
                return false;
            bodyBegin_ = tag.end;
            // The body ends where the sheetData end tag begins: the last '<' before the element's
            // end.
            bodyEnd_ = xml_.lastIndexOf('<', end - 1);
            head_ = xml_.left(bodyBegin_);
            tail_ = xml_.mid(bodyEnd_);
            return true;
        }
        return false;
    }

    // From just after a start tag, finds the end of its element (after its end tag).
    bool skipElement(qsizetype from, qsizetype* end) const
    {
        // depth counts start tags opened since `from`; empty tags and other kinds leave it
        // unchanged, and the first end tag at depth 0 closes the element. Damaged or unclosed text
        // gives false.
        int depth = 0;
        Tag tag;
        bool broken = false;
        qsizetype pos = from;
        while (nextTag(xml_, pos, &tag, &broken)) {
            pos = tag.end;
            if (tag.kind == Tag::Start) {
                ++depth;
            } else if (tag.kind == Tag::End) {
                if (depth == 0) {
                    *end = tag.end;
                    return true;
                }
                --depth;
            }
        }
        return false;
    }

    QByteArray widenedDimension(const QByteArray& head) const
    {
        Tag tag;
        bool broken = false;
        qsizetype pos = 0;
        // Runs only when there are changes; the first dimension tag in the head is widened, and
        // one without a ref is left alone.
        while (maxRow_ > 0 && nextTag(head, pos, &tag, &broken)) {
            pos = tag.end;
            if ((tag.kind != Tag::Start && tag.kind != Tag::Empty) || localPart(tag.name) != "dimension")
                continue;
            const QByteArrayView text = QByteArrayView(head).sliced(tag.begin, tag.end - tag.begin);
            const auto [begin, end] = attributeSpan(text, "ref");
            if (begin < 0)
                return head;
            int minRow = minRow_, maxRow = maxRow_, minColumn = minColumn_, maxColumn = maxColumn_;
            // A ref is one cell or two corners joined by ':'; a lone cell counts as both corners,
            // and an unreadable first corner leaves only the changes' bounds. Example: rows 2..5
            // and columns 2..4 with a change at row 7, column 1 become rows 2..7 and columns 1..4.
            const QStringList corners = QString::fromLatin1(text.sliced(begin, end - begin)).split(u':');
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            if (parseCellReference(corners.front(), &r1, &c1)) {
                if (corners.size() < 2 || !parseCellReference(corners.back(), &r2, &c2)) {
                    r2 = r1;
                    c2 = c1;
                }
                minRow = std::min(minRow, r1);
                minColumn = std::min(minColumn, c1);
                maxRow = std::max(maxRow, r2);
                maxColumn = std::max(maxColumn, c2);
            }
            const QByteArray widened = cellReference(minRow, minColumn) + ':' + cellReference(maxRow, maxColumn);
            return head.left(tag.begin + begin) + widened + head.mid(tag.begin + end);
        }
        return head;
    }

    // Writes the changed rows before row `before` that the file does not have; returns the first
    // change not written.
    size_t writeNewRows(QByteArray& out, size_t next, int before, QByteArrayView rowName)
    {
        const auto& changes = data_.changed();
        // rowName ends in "row"; what precedes it is the prefix for every element written here.
        const QByteArray prefix = rowName.first(rowName.size() - 3).toByteArray();
        while (next < changes.size() && changes[next].first < before) {
            const int row = changes[next].first;
            QByteArray cells;
            for (; next < changes.size() && changes[next].first == row; ++next) {
                const QString text = data_.text(row, changes[next].second);
                // A cleared cell needs no markup in a new row, and a row whose changes are all
                // cleared is not written at all.
                if (text.isEmpty())
                    continue;
                cells += '<' + prefix + "c r=\"" + cellReference(row, changes[next].second) + "\" t=\"inlineStr\"><"
                    + prefix + "is><" + prefix + 't' + (needsPreservedSpace(text) ? " xml:space=\"preserve\"" : "")
                    + '>' + escapedText(text) + "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
            }
            if (!cells.isEmpty())
                out += '<' + prefix + "row r=\"" + QByteArray::number(row) + "\">" + cells + "</" + prefix + "row>";
        }
        return next;
    }

    // A row of the file with its changed cells replaced.
    std::optional<QByteArray> editRow(QByteArrayView text, int number, size_t* next)
    {
        // Markup nested deeper than a spreadsheet program writes is damage, not walked.
        if (!withinXmlDepth(text.toByteArray()))
            return std::nullopt;
        // The row is parsed on its own and later printed back with format_raw, which adds no
        // indentation.
        pugi::xml_document fragment;
        if (!fragment.load_buffer(text.data(), size_t(text.size()), kFaithfulParse, pugi::encoding_utf8))
            return std::nullopt;
        pugi::xml_node row = fragment.first_child();
        // The row's own prefix names the cells written into it.
        prefix_ = prefixOf(row);
        // The number may have been implied by the row's place; rows written before it would change
        // that, so it is stated.
        if (!row.attribute("r"))
            row.append_attribute("r").set_value(number);
        row.remove_attribute("spans");  // a hint of the columns in use, no longer right
        const auto& changes = data_.changed();
        // Every change of this row, in column order, is written into its cell, and next moves past
        // them.
        for (; *next < changes.size() && changes[*next].first == number; ++*next) {
            const int column = changes[*next].second;
            writeCell(cellNode(row, number, column), data_.text(number, column));
        }
        std::ostringstream stream;
        row.print(stream, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string printed = stream.str();
        return QByteArray(printed.data(), qsizetype(printed.size()));
    }

    std::string name(const char* local) const { return prefix_ + local; }

    // Finds the cell of `column`, or creates one at its sorted place. Cells without a readable r
    // are numbered from the one before and given an r, so later cells stay placed right. A
    // non-cell child ends the cells; a new cell goes before it, or else after the last.
    pugi::xml_node cellNode(pugi::xml_node row, int rowNumber, int column)
    {
        int previous = 0;
        pugi::xml_node before;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (!isNamed(cell, "c")) {
                before = cell;  // extLst follows the cells
                break;
            }
            int r = rowNumber;
            int c = previous + 1;
            if (!parseCellReference(QString::fromLatin1(cell.attribute("r").value()), &r, &c)) {
                c = previous + 1;
                cell.remove_attribute("r");
                cell.append_attribute("r").set_value(cellReference(rowNumber, c).constData());
            }
            previous = c;
            if (c == column)
                return cell;
            if (c > column) {
                before = cell;
                break;
            }
        }
        pugi::xml_node cell = before ? row.insert_child_before(name("c").c_str(), before)
                                     : row.append_child(name("c").c_str());
        cell.append_attribute("r").set_value(cellReference(rowNumber, column).constData());
        return cell;
    }

    void writeCell(pugi::xml_node cell, const QString& text)
    {
        // Everything but extLst goes, and a removed formula is noted; the master of a shared
        // formula (an f with t="shared" and a ref) leaves its si in detachedSharedFormulas_, as
        // the cells sharing that si lose their master here.
        for (pugi::xml_node child = cell.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (isNamed(child, "f")) {
                formulaRemoved_ = true;
                if (std::strcmp(child.attribute("t").value(), "shared") == 0 && child.attribute("ref"))
                    detachedSharedFormulas_.insert(child.attribute("si").value());
            }
            if (!isNamed(child, "extLst"))
                removeNode(child);
            child = next;
        }
        // The type and metadata of the old value go; other attributes, such as the style, stay.
        cell.remove_attribute("t");
        cell.remove_attribute("cm");
        cell.remove_attribute("vm");
        cell.remove_attribute("ph");
        // An empty text leaves the cell with no value, which clears it.
        if (text.isEmpty())
            return;
        cell.append_attribute("t").set_value("inlineStr");
        // Prepending puts the value before a kept extLst.
        pugi::xml_node is = cell.prepend_child(name("is").c_str());
        pugi::xml_node t = is.append_child(name("t").c_str());
        if (needsPreservedSpace(text))
            t.append_attribute("xml:space").set_value("preserve");
        // Only encodeOoxmlEscapes here: pugixml escapes the markup characters itself when
        // printing.
        t.text().set(encodeOoxmlEscapes(text).toUtf8().constData());
    }

    const QByteArray& xml_;
    const SheetData& data_;
    QByteArray head_;
    QByteArray tail_;
    QByteArray rowName_ = "row";
    qsizetype bodyBegin_ = 0;
    qsizetype bodyEnd_ = 0;
    std::string prefix_;
    bool formulaRemoved_ = false;
    std::set<std::string> detachedSharedFormulas_;
    // Each bound starts at the opposite end, so the first change sets it.
    int minRow_ = kMaxRows, maxRow_ = 0, minColumn_ = kMaxColumns, maxColumn_ = 0;
};

} // namespace

// On failure the reason is set and nullopt returned.
std::optional<SheetRewrite> rewriteSheet(const QByteArray& xml, const SheetData& data, QString* reason)
{
    SheetRewriter rewriter(xml, data);
    std::optional<QByteArray> rewritten = rewriter.rewrite(reason);
    if (!rewritten)
        return std::nullopt;
    return SheetRewrite {std::move(*rewritten), rewriter.formulaRemoved(), rewriter.detachedSharedFormulas()};
}

} // namespace datelark::spreadsheet
