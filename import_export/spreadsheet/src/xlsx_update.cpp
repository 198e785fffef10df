#include "xlsx_update.h"

#include "cell_text.h"
#include "xml_names.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace datelark::spreadsheet {

namespace {

// Faithful round trip: no end-of-line or attribute whitespace normalisation, declarations,
// comments and processing instructions kept.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata_single
    | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

bool parse(pugi::xml_document& document, const QByteArray& content)
{
    return document.load_buffer(content.constData(), size_t(content.size()), kParseOptions,
                                pugi::encoding_utf8);
}

QByteArray serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

bool readCellReference(const char* text, int* row, int* column)
{
    return parseCellReference(QString::fromLatin1(text), row, column);
}

class SheetEditor final {
public:
    explicit SheetEditor(pugi::xml_node sheetData) : sheetData_(sheetData), prefix_(prefixOf(sheetData)) {}

    void write(const SheetData& data)
    {
        std::map<int, std::vector<int>> byRow;
        for (const auto& [row, column] : data.changed())
            byRow[row].push_back(column);

        pugi::xml_node rowNode = nextRow(sheetData_.first_child());
        int rowNumber = rowNode ? numberRow(rowNode, 0) : 0;
        for (const auto& [row, columns] : byRow) {
            while (rowNode && rowNumber < row) {
                rowNode = nextRow(rowNode.next_sibling());
                if (rowNode)
                    rowNumber = numberRow(rowNode, rowNumber);
            }
            pugi::xml_node target = rowNode;
            if (!target || rowNumber != row) {
                target = rowNode ? sheetData_.insert_child_before(name("row").c_str(), rowNode)
                                 : sheetData_.append_child(name("row").c_str());
                target.append_attribute("r").set_value(row);
            }
            target.remove_attribute("spans");  // a hint of the columns in use, no longer right
            for (int column : columns) {
                writeCell(cellNode(target, row, column), data.text(row, column));
                minRow_ = std::min(minRow_, row);
                maxRow_ = std::max(maxRow_, row);
                minColumn_ = std::min(minColumn_, column);
                maxColumn_ = std::max(maxColumn_, column);
            }
            // A new row sits before rowNode, which keeps its place in the walk.
        }
        detachSharedFormulas();
        widenDimension();
    }

    bool formulaRemoved() const { return formulaRemoved_; }

private:
    std::string name(const char* local) const { return prefix_ + local; }

    pugi::xml_node nextRow(pugi::xml_node node) const
    {
        while (node && !isNamed(node, "row"))
            node = node.next_sibling();
        return node;
    }

    // The row's number, written into it when the file left it implicit.
    int numberRow(pugi::xml_node row, int previous) const
    {
        const int declared = row.attribute("r").as_int(0);
        if (declared > 0)
            return declared;
        row.append_attribute("r").set_value(previous + 1);
        return previous + 1;
    }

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
            if (!readCellReference(cell.attribute("r").value(), &r, &c))
                cell.append_attribute("r").set_value(
                    (columnName(c) + QString::number(rowNumber)).toLatin1().constData());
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
        cell.append_attribute("r").set_value((columnName(column) + QString::number(rowNumber)).toLatin1().constData());
        return cell;
    }

    void writeCell(pugi::xml_node cell, const QString& text)
    {
        for (pugi::xml_node child = cell.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (isNamed(child, "f")) {
                formulaRemoved_ = true;
                if (std::strcmp(child.attribute("t").value(), "shared") == 0 && child.attribute("ref"))
                    detachedSharedFormulas_.insert(child.attribute("si").value());
            }
            if (!isNamed(child, "extLst"))
                cell.remove_child(child);
            child = next;
        }
        cell.remove_attribute("t");
        cell.remove_attribute("cm");
        cell.remove_attribute("vm");
        cell.remove_attribute("ph");
        if (text.isEmpty())
            return;
        cell.append_attribute("t").set_value("inlineStr");
        pugi::xml_node is = cell.prepend_child(name("is").c_str());
        pugi::xml_node t = is.append_child(name("t").c_str());
        const QString stored = encodeOoxmlEscapes(text);
        if (stored.front().isSpace() || stored.back().isSpace() || stored.contains(u'\n'))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(stored.toUtf8().constData());
    }

    // A replaced cell that led a shared formula took the formula's text with it; the cells that
    // shared it keep their last values instead of pointing at a formula that is gone.
    void detachSharedFormulas()
    {
        if (detachedSharedFormulas_.empty())
            return;
        for (pugi::xml_node row : sheetData_.children()) {
            for (pugi::xml_node cell : row.children()) {
                pugi::xml_node f = firstChildNamed(cell, "f");
                if (f && std::strcmp(f.attribute("t").value(), "shared") == 0
                    && detachedSharedFormulas_.count(f.attribute("si").value()) != 0)
                    cell.remove_child(f);
            }
        }
    }

    void widenDimension()
    {
        if (maxRow_ == 0)
            return;
        pugi::xml_node dimension = firstChildNamed(sheetData_.parent(), "dimension");
        if (!dimension)
            return;
        const QString ref = QString::fromUtf8(dimension.attribute("ref").value());
        const QStringList corners = ref.split(u':');
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (corners.size() >= 1 && parseCellReference(corners.front(), &r1, &c1)) {
            if (corners.size() < 2 || !parseCellReference(corners.back(), &r2, &c2)) {
                r2 = r1;
                c2 = c1;
            }
            minRow_ = std::min(minRow_, r1);
            minColumn_ = std::min(minColumn_, c1);
            maxRow_ = std::max(maxRow_, r2);
            maxColumn_ = std::max(maxColumn_, c2);
        }
        const QString widened = columnName(minColumn_) + QString::number(minRow_) + u':' + columnName(maxColumn_)
            + QString::number(maxRow_);
        dimension.attribute("ref").set_value(widened.toLatin1().constData());
    }

    pugi::xml_node sheetData_;
    std::string prefix_;
    bool formulaRemoved_ = false;
    std::set<std::string> detachedSharedFormulas_;
    int minRow_ = kMaxRows, maxRow_ = 0, minColumn_ = kMaxColumns, maxColumn_ = 0;
};

// Drops the calculation chain from the workbook's relationships and the content types; asks for a
// full recalculation on opening.
void forgetCalculationChain(std::map<QByteArray, QByteArray>& replaced, std::set<QByteArray>& dropped,
                            const XlsxPackage& package, bool dropChain)
{
    const ZipReader& zip = package.zip();
    const QByteArray workbookPart = package.workbookPart();

    if (std::optional<QByteArray> workbookXml = zip.read(workbookPart)) {
        pugi::xml_document workbook;
        if (parse(workbook, *workbookXml)) {
            pugi::xml_node root = workbook.document_element();
            pugi::xml_node calcPr = firstChildNamed(root, "calcPr");
            if (!calcPr) {
                // calcPr follows the sheets and defined names; before anything that comes later.
                pugi::xml_node after;
                for (pugi::xml_node child : root.children()) {
                    if (isNamed(child, "sheets") || isNamed(child, "functionGroups")
                        || isNamed(child, "externalReferences") || isNamed(child, "definedNames"))
                        after = child;
                }
                const std::string calcName = prefixOf(root) + "calcPr";
                calcPr = after ? root.insert_child_after(calcName.c_str(), after) : root.append_child(calcName.c_str());
            }
            if (!calcPr.attribute("fullCalcOnLoad"))
                calcPr.append_attribute("fullCalcOnLoad");
            calcPr.attribute("fullCalcOnLoad").set_value("1");
            replaced[workbookPart] = serialize(workbook);
        }
    }
    if (!dropChain)
        return;

    const QByteArray relsPart = relationshipsPart(workbookPart);
    std::optional<QByteArray> rels = zip.read(relsPart);
    pugi::xml_document relationships;
    if (!rels || !parse(relationships, *rels))
        return;
    QByteArray chainPart;
    pugi::xml_node root = relationships.document_element();
    for (pugi::xml_node r = root.first_child(); r;) {
        const pugi::xml_node next = r.next_sibling();
        if (QByteArray(r.attribute("Type").value()).endsWith("/calcChain")) {
            chainPart = resolvePartTarget(partFolder(workbookPart), r.attribute("Target").value());
            root.remove_child(r);
        }
        r = next;
    }
    if (chainPart.isEmpty())
        return;
    replaced[relsPart] = serialize(relationships);
    dropped.insert(chainPart.toLower());

    std::optional<QByteArray> types = zip.read("[Content_Types].xml");
    pugi::xml_document contentTypes;
    if (!types || !parse(contentTypes, *types))
        return;
    pugi::xml_node typesRoot = contentTypes.document_element();
    const QByteArray partName = "/" + chainPart.toLower();
    for (pugi::xml_node o = typesRoot.first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        if (isNamed(o, "Override") && QByteArray(o.attribute("PartName").value()).toLower() == partName)
            typesRoot.remove_child(o);
        o = next;
    }
    replaced["[Content_Types].xml"] = serialize(contentTypes);
}

} // namespace

std::optional<QByteArray> updatedPackage(const XlsxPackage& package, const std::vector<SheetChanges>& changes,
                                         QString* reason)
{
    const ZipReader& zip = package.zip();
    std::map<QByteArray, QByteArray> replaced;  // part name -> new content
    std::set<QByteArray> dropped;               // lower-case part names
    bool formulaRemoved = false;
    bool anyChange = false;

    for (const SheetChanges& change : changes) {
        if (!change.data || change.data->changed().empty())
            continue;
        const auto& entry = package.sheets().at(size_t(change.sheetIndex));
        std::optional<QByteArray> content = zip.read(entry.part);
        pugi::xml_document document;
        if (!content || !parse(document, *content)) {
            *reason = QStringLiteral("файл повреждён (лист «%1» не читается)").arg(entry.name);
            return std::nullopt;
        }
        pugi::xml_node worksheet = document.document_element();
        pugi::xml_node sheetData = firstChildNamed(worksheet, "sheetData");
        if (!sheetData) {
            *reason = QStringLiteral("файл повреждён (у листа «%1» нет ячеек)").arg(entry.name);
            return std::nullopt;
        }
        SheetEditor editor(sheetData);
        editor.write(*change.data);
        formulaRemoved = formulaRemoved || editor.formulaRemoved();
        replaced[entry.part] = serialize(document);
        anyChange = true;
    }
    if (anyChange)
        forgetCalculationChain(replaced, dropped, package, formulaRemoved);

    ZipWriter writer;
    const std::vector<QByteArray> names = zip.names();
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray& name = names[i];
        if (dropped.count(name.toLower()) != 0)
            continue;
        auto found = std::find_if(replaced.begin(), replaced.end(), [&](const auto& part) {
            return part.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        const bool ok = found != replaced.end() ? writer.add(name, found->second)
                                                : writer.copy(name, zip, (long long)i);
        if (!ok) {
            *reason = QStringLiteral("не удалось собрать книгу");
            return std::nullopt;
        }
    }
    QString zipReason;
    std::optional<QByteArray> bytes = writer.finish(&zipReason);
    if (!bytes)
        *reason = QStringLiteral("не удалось собрать книгу: ") + zipReason;
    return bytes;
}

} // namespace datelark::spreadsheet
