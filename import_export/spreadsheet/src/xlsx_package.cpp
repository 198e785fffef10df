/*
 * Opens an .xlsx package from its zip bytes and reads cells only when they are asked for. open
 * builds the ZipReader against the package's ReadBudget, then readStructure follows the package
 * relationships to the workbook part, reads its 1904 flag and lists the worksheets with their part
 * names. The first loadSheet calls loadSharedParts, which streams the shared string table and
 * turns the styles' number formats into one date flag per cell format. loadSheet then streams the
 * worksheet, parses one <row> at a time with pugixml and passes it to readRow, which stores cells
 * in a SheetData that shares the string table and the budget. replaceBytes swaps in a new archive
 * after a save and keeps the old one if the new bytes do not open.
 */
#include "xlsx_package.h"

#include "cell_text.h"
#include "xml_names.h"
#include "xml_stream.h"

#include <QDateTime>

#include <charconv>
#include <cstring>
#include <unordered_map>

namespace datelark::spreadsheet {

namespace {

// parse_ws_pcdata_single keeps whitespace-only text that is an element's only child, so a <t>
// holding just spaces keeps its spaces instead of reading as empty.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
// The workbook part of a workbook with thousands of sheets and names stays below this.
constexpr qint64 kMaxSmallPart = qint64(16) << 20;

// One relationship of a part: its type URI and its target, already resolved to a part name inside
// the package.
struct Relationship {
    QByteArray type;
    QByteArray target;  // resolved part name
};

// Id -> relationship of a part's relationships file; empty when it has none.
std::unordered_map<std::string, Relationship> readRelationships(const ZipReader& zip, const QByteArray& part)
{
    std::unordered_map<std::string, Relationship> result;
    pugi::xml_document document;
    // A part with no relationships file, or one that does not parse, gives an empty map, so
    // callers keep their defaults. The empty part name reads "_rels/.rels", the package's own
    // relationships.
    if (!parseSmallPart(zip, relationshipsPart(part), document, kParseOptions))
        return result;
    const QByteArray folder = partFolder(part);
    for (pugi::xml_node r : document.document_element().children()) {
        // Children other than <Relationship> are skipped. External targets point outside the
        // package and are no part names, so they are skipped too.
        if (!isNamed(r, "Relationship") || std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
            continue;
        // A duplicate Id keeps the last one read. With folder "xl/", the target
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        result[r.attribute("Id").value()] = {QByteArray(r.attribute("Type").value()),
                                             resolvePartTarget(folder, r.attribute("Target").value())};
    }
    return result;
}

// "A1"-style reference of a cell, read without building strings: the hot path of a large sheet.
bool readReference(const char* text, int* row, int* column)
{
    // The column is counted in base 26 with A as 1, so "AB" gives 1 * 26 + 2 = 28.
    int c = 0;
    const char* p = text;
    if (*p == '$')
        ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // OR-ing with 0x20 lower-cases the letter, so 'B' and 'b' both give 2.
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
        // The limit is checked after each letter, so a long run of letters stops before the count
        // can overflow.
        if (c > kMaxColumns)
            return false;
        ++p;
    }
    // The row may be marked absolute as well, as in "$B$7".
    if (*p == '$')
        ++p;
    int r = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        // This is the same guard for the digits, checked after each one.
        if (r > kMaxRows)
            return false;
        ++p;
    }
    // This rejects "A" (no digits), "12" (no letters), "A0" and "A1:B2" (text left over). On
    // false, row and column are not written, and readRow relies on that to keep its own defaults.
    if (c == 0 || p == digits || *p != '\0' || r == 0)
        return false;
    *row = r;
    *column = c;
    return true;
}

// Spaces around the number are trimmed, and from_chars must use up everything that is left: "1.5 "
// reads as 1.5, while "1.5x" and an empty or all-space text are rejected.
bool readNumber(const char* text, double* value)
{
    while (*text == ' ')
        ++text;
    const char* end = text + std::strlen(text);
    while (end > text && end[-1] == ' ')
        --end;
    const auto [ptr, ec] = std::from_chars(text, end, *value);
    return ec == std::errc() && ptr == end && ptr != text;
}

// Text of a string item (<si> or <is>) in UTF-8: its <t>, or the <t> of each run; phonetic runs
// left out.
QByteArray stringItemText(const pugi::xml_node& item)
{
    QByteArray utf8;
    // Plain items have one <t>; rich text is split into <r> runs, each with its own <t>. Other
    // children, such as phonetic runs, add nothing.
    for (pugi::xml_node child : item.children()) {
        if (isNamed(child, "t")) {
            utf8 += child.text().get();
        } else if (isNamed(child, "r")) {
            if (pugi::xml_node t = firstChildNamed(child, "t"))
                utf8 += t.text().get();
        }
    }
    // _xHHHH_ escapes are decoded only when "_x" occurs, so most items skip the round trip through
    // QString.
    if (utf8.contains("_x"))
        return decodeOoxmlEscapes(QString::fromUtf8(utf8)).toUtf8();
    return utf8;
}

// The attributes of one tag of a stream (its entities decoded), as a node of `holder`.
pugi::xml_node tagNode(pugi::xml_document& holder, QByteArrayView tag)
{
    // The stream gives the raw start tag, such as <numFmt numFmtId="164" formatCode="...">.
    // Putting '/' before the closing '>' makes it a complete empty element that pugixml can parse
    // alone. The returned node lives only as long as `holder`.
    QByteArray text = tag.toByteArray();
    if (!text.endsWith("/>"))
        text.insert(text.size() - 1, '/');
    holder.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    return holder.first_child();
}

// Serial day number of an ISO 8601 date or date-time ("2024-03-05", "2024-03-05T10:00:00").
std::optional<double> isoDateSerial(const char* text)
{
    const QString iso = QString::fromLatin1(text);
    // A full date-time is tried first. A date alone then counts as midnight.
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        moment = QDateTime(date, QTime(0, 0));
    }
    // Days are counted from 1899-12-30, so 1899-12-31 gives 1, and a time of 12:00 adds 0.5.
    const qint64 days = QDate(1899, 12, 30).daysTo(moment.date());
    return double(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

bool parseSmallPart(const ZipReader& zip, const QByteArray& part, pugi::xml_document& document, unsigned options)
{
    // The depth check runs before parsing. encoding_auto lets pugixml detect the part's encoding
    // from its bytes.
    std::optional<QByteArray> content = zip.read(part, kMaxSmallPart);
    return content && withinXmlDepth(*content)
        && document.load_buffer(content->constData(), size_t(content->size()), options, pugi::encoding_auto);
}

QByteArray partFolder(const QByteArray& part)
{
    // "xl/workbook.xml" gives "xl/". A part with no slash, or the empty name, gives an empty
    // folder.
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QByteArray() : part.left(slash + 1);
}

QByteArray resolvePartTarget(const QByteArray& folder, const QByteArray& target)
{
    // A leading slash makes the target relative to the package root; otherwise it is relative to
    // the folder. With folder "xl/worksheets/", "../sharedStrings.xml" becomes
    // "xl/sharedStrings.xml". A ".." at the root is dropped, and empty steps from doubled slashes
    // are skipped.
    QByteArray path = target.startsWith('/') ? target.mid(1) : folder + target;
    // Fold "./" and "../" steps.
    QList<QByteArray> parts;
    for (const QByteArray& step : path.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(step);
    }
    return parts.join('/');
}

QByteArray relationshipsPart(const QByteArray& part)
{
    const QByteArray folder = partFolder(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name gives
    // "_rels/.rels".
    return folder + "_rels/" + part.mid(folder.size()) + ".rels";
}

std::unique_ptr<XlsxPackage> XlsxPackage::open(QByteArray bytes, std::unique_ptr<QFile> mapped, QString* reason)
{
    // The package keeps the mapped file alongside the bytes that may lie in its mapping. The
    // budget is given to the reader before it opens the archive.
    std::unique_ptr<XlsxPackage> package(new XlsxPackage());
    package->mapped_ = std::move(mapped);
    package->bytes_ = std::move(bytes);
    package->zip_ = std::make_unique<ZipReader>();
    package->zip_->setBudget(package->budget_);
    QString zipReason;
    if (!package->zip_->open(package->bytes_, &zipReason)) {
        *reason = QStringLiteral("файл повреждён (%1)").arg(zipReason);
        return nullptr;
    }
    if (!package->readStructure(reason))
        return nullptr;
    return package;
}

bool XlsxPackage::replaceBytes(QByteArray bytes, QString* reason)
{
    auto zip = std::make_unique<ZipReader>();
    // The previous bytes are kept until the new archive opens, so a failed open restores them and
    // leaves the current reader in use.
    QByteArray previous = std::exchange(bytes_, std::move(bytes));
    if (!zip->open(bytes_, reason)) {
        bytes_ = std::move(previous);
        return false;
    }
    zip->setBudget(budget_);
    zip_ = std::move(zip);
    // The mapped file is released only after the new archive has taken over, because the old bytes
    // may lie in its mapping.
    mapped_.reset();  // the old bytes are no longer looked at
    return true;
}

bool XlsxPackage::readStructure(QString* reason)
{
    const QString notAWorkbook = QStringLiteral("файл не является книгой Excel");
    // This default is used when the package relationships name no officeDocument part.
    workbookPart_ = "xl/workbook.xml";
    for (const auto& [id, relationship] : readRelationships(*zip_, QByteArray())) {
        if (relationship.type.endsWith("/officeDocument"))
            workbookPart_ = relationship.target;
    }
    pugi::xml_document workbook;
    if (!parseSmallPart(*zip_, workbookPart_, workbook, kParseOptions) || !isNamed(workbook.document_element(), "workbook")) {
        *reason = zip_->tooLarge() ? tooLargeReason() : notAWorkbook;
        return false;
    }
    const pugi::xml_node root = workbook.document_element();
    if (pugi::xml_node properties = firstChildNamed(root, "workbookPr")) {
        const char* flag = properties.attribute("date1904").value();
        // "1" and "true" both set the flag; an absent attribute or workbookPr leaves it false.
        date1904_ = std::strcmp(flag, "1") == 0 || std::strcmp(flag, "true") == 0;
    }

    // The shared strings and styles are found through the workbook's relationships. Either may be
    // missing; its part name then stays empty, and loadSharedParts skips it.
    const auto relationships = readRelationships(*zip_, workbookPart_);
    for (const auto& [id, relationship] : relationships) {
        if (relationship.type.endsWith("/sharedStrings"))
            sharedStringsPart_ = relationship.target;
        else if (relationship.type.endsWith("/styles"))
            stylesPart_ = relationship.target;
    }
    for (pugi::xml_node sheet : firstChildNamed(root, "sheets").children()) {
        if (!isNamed(sheet, "sheet"))
            continue;
        // The sheet's relationship id finds its target; a sheet whose id names no relationship is
        // skipped.
        const auto found = relationships.find(attributeNamed(sheet, "id", true).value());
        // Chart, dialog and macro sheets are not worksheets.
        if (found == relationships.end() || !found->second.type.endsWith("/worksheet"))
            continue;
        // The kept sheets stay in the order of the <sheet> elements, and loadSheet's index counts
        // in that order.
        sheets_.push_back({QString::fromUtf8(sheet.attribute("name").value()), found->second.target});
    }
    return true;
}

bool XlsxPackage::loadSharedParts(QString* reason)
{
    // The flag is set only after both parts are read, so a failed attempt is made again on the
    // next loadSheet.
    if (sharedPartsLoaded_)
        return true;
    auto table = std::make_shared<TextTable>();
    if (!sharedStringsPart_.isEmpty()) {
        XmlStream stream;
        bool readable = stream.open(*zip_, sharedStringsPart_);
        Tag tag;
        while (readable && stream.next(&tag)) {
            // Only <si> items count. An empty <si/> is stored as empty text, so that positions in
            // the table stay the ones cells refer to by number.
            if ((tag.kind != Tag::Start && tag.kind != Tag::Empty) || localPart(tag.name) != "si")
                continue;
            if (tag.kind == Tag::Empty) {
                table->append({});
                continue;
            }
            QByteArrayView whole;
            pugi::xml_document item;
            // The whole <si> element is taken from the stream and parsed in place in the stream's
            // buffer.
            readable = stream.element(tag, &whole)
                && item.load_buffer_inplace(stream.elementData(whole), size_t(whole.size()), kParseOptions,
                                            pugi::encoding_utf8);
            if (readable)
                table->append(stringItemText(item.first_child()));
        }
        // The message tells an exhausted budget apart from a damaged table.
        if (!readable || stream.failed()) {
            *reason = stream.tooLarge() || budget_->spent() ? tooLargeReason()
                                                            : QStringLiteral("файл повреждён (таблица строк не читается)");
            return false;
        }
    }
    // The table's size is charged as kept memory before it is installed; over budget, the load
    // fails and the table is discarded.
    if (!budget_->chargeKept(table->bytes())) {
        *reason = tooLargeReason();
        return false;
    }
    sharedStrings_ = std::move(table);
    if (!stylesPart_.isEmpty()) {
        // Read tag by tag: only the number formats and the cell formats' number format matter.
        XmlStream stream;
        bool readable = stream.open(*zip_, stylesPart_);
        std::unordered_map<int, bool> customDate;
        std::vector<int> formatIds;
        // <xf> also occurs in cellStyleXfs. Only the entries inside <cellXfs> are the indices that
        // cells' s attributes use, so their position is tracked.
        int inCellFormats = 0;
        Tag tag;
        while (readable && stream.next(&tag)) {
            const QByteArrayView name = localPart(tag.name);
            if (name == "cellXfs" && tag.kind == Tag::Start)
                inCellFormats = 1;
            else if (name == "cellXfs" && tag.kind == Tag::End)
                inCellFormats = 0;
            // End tags matter only for leaving cellXfs above, which is why they are dropped only
            // after that check.
            if (tag.kind != Tag::Start && tag.kind != Tag::Empty)
                continue;
            if (name == "numFmt") {
                pugi::xml_document holder;
                const pugi::xml_node format = tagNode(holder, stream.text(tag));
                // A missing numFmtId maps to -1, which no cell format asks for. A later <numFmt>
                // with the same id replaces the earlier one.
                customDate[format.attribute("numFmtId").as_int(-1)] =
                    isDateFormatCode(QString::fromUtf8(format.attribute("formatCode").value()));
            } else if (name == "xf" && inCellFormats) {
                const auto [begin, end] = attributeSpan(stream.text(tag), "numFmtId");
                // An <xf> without numFmtId counts as format 0, so its position in the list is
                // kept.
                formatIds.push_back(begin < 0 ? 0 : stream.text(tag).sliced(begin, end - begin).toInt());
                // One flag per cell format is charged, matching the entry dateStyles_ gains for
                // each one.
                if (!budget_->chargeKept(sizeof(bool))) {
                    *reason = tooLargeReason();
                    return false;
                }
            }
        }
        if (stream.failed()) {
            *reason = stream.tooLarge() ? tooLargeReason() : QStringLiteral("файл повреждён (стили не читаются)");
            return false;
        }
        // The ids are resolved after the whole stream is read, so it does not matter whether
        // numFmts came before or after cellXfs. A custom code wins over the built-in meaning of
        // the same id; for example, id 14 with no custom code goes to isBuiltInDateFormat(14).
        for (int id : formatIds) {
            const auto custom = customDate.find(id);
            dateStyles_.push_back(custom != customDate.end() ? custom->second : isBuiltInDateFormat(id));
        }
    }
    sharedPartsLoaded_ = true;
    return true;
}

SheetLoad XlsxPackage::loadSheet(int index, int throughRow)
{
    // A negative index, or one past the last sheet, is a bad address rather than a damaged file.
    if (index < 0 || index >= int(sheets_.size()))
        return sheetLoadFailure(ErrorKind::BadAddress, noSuchSheetReason(index));
    QString reason;
    if (!loadSharedParts(&reason))
        return sheetLoadFailure(budget_->spent() ? ErrorKind::TooLarge : ErrorKind::SheetUnreadable, reason);
    const SheetEntry& entry = sheets_[size_t(index)];
    const QString damaged = unreadableSheetReason(entry.name);

    // Only until a row below the ones asked for begins is the part inflated.
    throughRow = std::max(throughRow, kFirstRows);
    SheetLoad load;
    load.data = std::make_unique<SheetData>(date1904_, sharedStrings_, budget_);
    XmlStream stream;
    if (!stream.open(*zip_, entry.part))
        return sheetLoadFailure(ErrorKind::SheetUnreadable, damaged);
    int rowNumber = 0;
    Tag tag;
    while (stream.next(&tag)) {
        if ((tag.kind != Tag::Start && tag.kind != Tag::Empty) || localPart(tag.name) != "row")
            continue;
        const auto [rBegin, rEnd] = attributeSpan(stream.text(tag), "r");
        const int declared = rBegin < 0 ? 0 : stream.text(tag).sliced(rBegin, rEnd - rBegin).toInt();
        // A row without a usable r (missing, 0, negative or above kMaxRows) counts one past the
        // previous row, so r="5" followed by a bare <row> gives 6.
        rowNumber = declared > 0 && declared <= kMaxRows ? declared : rowNumber + 1;
        // A row past the sheet's last possible row ends reading, and the rows read so far are
        // returned as the whole sheet.
        if (rowNumber > kMaxRows)
            break;
        // The first row past the request ends the load, and the rest of the part is never
        // inflated. load.through says how far the data is complete.
        if (rowNumber > throughRow) {
            load.through = throughRow;  // rows come in order: the ones asked for are all in hand
            return load;
        }
        // An empty <row/> has no cells, but it still advanced the row count above.
        if (tag.kind == Tag::Empty)
            continue;
        QByteArrayView whole;
        pugi::xml_document document;
        // A failed read of the element leaves the stream failed, and the check after the loop
        // reports it.
        if (!stream.element(tag, &whole))
            break;
        if (!document.load_buffer_inplace(stream.elementData(whole), size_t(whole.size()), kParseOptions,
                                          pugi::encoding_utf8))
            return sheetLoadFailure(ErrorKind::SheetUnreadable, damaged);
        // readRow fails only when the budget refuses a cell.
        if (!readRow(document.first_child(), rowNumber, *load.data))
            return sheetLoadFailure(ErrorKind::TooLarge, tooLargeReason());
    }
    if (stream.failed())
        return sheetLoadFailure(stream.tooLarge() ? ErrorKind::TooLarge : ErrorKind::SheetUnreadable,
                                stream.tooLarge() ? tooLargeReason() : damaged);
    // kMaxRows in `through` says the whole sheet is in hand.
    load.through = kMaxRows;
    return load;
}

bool XlsxPackage::readRow(const pugi::xml_node& row, int rowNumber, SheetData& data) const
{
    // A cell without r takes the column after the previous cell in this row.
    int columnNumber = 0;
    for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (!isNamed(cell, "c"))
            continue;
        int r = rowNumber;
        int c = columnNumber + 1;
        if (const pugi::xml_attribute reference = cell.attribute("r"))
            readReference(reference.value(), &r, &c);
        if (c > kMaxColumns)
            break;
        columnNumber = c;

        const char* type = cell.attribute("t").value();
        const pugi::xml_node v = firstChildNamed(cell, "v");
        const char* text = v.text().get();
        bool kept = true;
        // A shared string item out of range, or a missing or non-numeric <v>, drops the cell, but
        // the row still goes on.
        if (std::strcmp(type, "s") == 0) {
            const int item = v ? v.text().as_int(-1) : -1;
            if (item >= 0 && item < int(sharedStrings_->size()))
                kept = data.putSharedText(r, c, std::uint32_t(item));
        } else if (std::strcmp(type, "inlineStr") == 0) {
            if (pugi::xml_node is = firstChildNamed(cell, "is"))
                kept = data.putText(r, c, stringItemText(is));
        } else if (std::strcmp(type, "str") == 0) {
            // "str" is a formula's cached text result, held in <v> and not in the string table.
            if (v) {
                const QByteArrayView utf8(text);
                kept = utf8.contains("_x") ? data.putText(r, c, decodeOoxmlEscapes(QString::fromUtf8(utf8)).toUtf8())
                                           : data.putText(r, c, utf8);
            }
        } else if (std::strcmp(type, "b") == 0) {
            // Only "0" and "false" read as false; any other text is true.
            if (v)
                kept = data.put(r, c, {CellValue::Kind::Boolean,
                                       std::strcmp(text, "0") == 0 || std::strcmp(text, "false") == 0 ? 0.0 : 1.0, {}});
        } else if (std::strcmp(type, "e") == 0) {
            if (v)
                kept = data.put(r, c, {CellValue::Kind::Error, 0, QString::fromUtf8(text)});
        } else if (std::strcmp(type, "d") == 0) {
            // Serials of a 1904 workbook count from its own first day.
            if (auto serial = isoDateSerial(text))
                kept = data.putNumber(r, c, date1904_ ? *serial - 1462 : *serial, true);
        } else {
            double number = 0;
            // Cells with type "n", no type, or an unknown type land here; text that readNumber
            // rejects leaves the cell out.
            if (v && readNumber(text, &number)) {
                const int style = cell.attribute("s").as_int(0);
                // The s attribute is an index into cellXfs. A missing, negative or out-of-range
                // style reads as not a date.
                const bool date = style >= 0 && style < int(dateStyles_.size()) && dateStyles_[size_t(style)];
                kept = data.putNumber(r, c, number, date);
            }
        }
        // A refusal means the budget is spent, so the rest of the row is abandoned.
        if (!kept)
            return false;
    }
    return true;
}

} // namespace datelark::spreadsheet
