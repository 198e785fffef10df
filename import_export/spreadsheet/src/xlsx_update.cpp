/*
 * Builds the bytes of an .xlsx package after edits. Each changed sheet part is rewritten by
 * rewriteSheet, and shared formulas led by replaced cells are detached from the cells that used
 * them. The workbook is then flagged for a full recalculation on opening, and when a formula was
 * removed the calculation chain is unlinked and dropped. New contents gather in a map keyed by
 * part name, and dropped parts in a set of lower-case names. Last, every entry of the current
 * archive is copied or replaced by a ZipWriter in its original order, and any failure returns
 * nullopt with a reason.
 */
#include "xlsx_update.h"

#include "cell_text.h"
#include "sheet_rewriter.h"
#include "xml_markup.h"
#include "xml_names.h"
#include "xml_stream.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace datelark::spreadsheet {

namespace {

bool parse(pugi::xml_document& document, const QByteArray& content)
{
    // The depth check comes before the parse, as with small parts when reading.
    return withinXmlDepth(content)
        && document.load_buffer(content.constData(), size_t(content.size()), kFaithfulParse, pugi::encoding_auto);
}

QByteArray serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    // The part is written back raw, with no indentation added and no XML declaration, in UTF-8.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// A replaced cell that led a shared formula took the formula's text with it; the cells that shared
// it keep their last values instead of pointing at a formula that is gone.
std::optional<QByteArray> detachSharedFormulas(const QByteArray& xml, const std::set<std::string>& masters)
{
    pugi::xml_document document;
    if (!parse(document, xml))
        return std::nullopt;
    pugi::xml_node sheetData = firstChildNamed(document.document_element(), "sheetData");
    for (pugi::xml_node row : sheetData.children()) {
        for (pugi::xml_node cell : row.children()) {
            pugi::xml_node f = firstChildNamed(cell, "f");
            // Only shared formulas whose si is among the removed masters lose their <f>; their <v>
            // stays, so each cell keeps its last value.
            if (f && std::strcmp(f.attribute("t").value(), "shared") == 0 && masters.count(f.attribute("si").value()) != 0)
                removeNode(f);
        }
    }
    return serialize(document);
}

// Asks for a full recalculation on opening, so that formulas that read the written cells show their
// new values; with a formula gone, drops the calculation chain (Excel rebuilds it).
void askForRecalculation(std::map<QByteArray, QByteArray>& replaced, std::set<QByteArray>& dropped,
                            const XlsxPackage& package, bool dropChain)
{
    const ZipReader& zip = package.zip();
    const QByteArray workbookPart = package.workbookPart();

    // A workbook part that cannot be read or parsed is left as it is, and the save goes on.
    if (std::optional<QByteArray> workbookXml = zip.read(workbookPart)) {
        pugi::xml_document workbook;
        if (parse(workbook, *workbookXml)) {
            pugi::xml_node root = workbook.document_element();
            pugi::xml_node calcPr = firstChildNamed(root, "calcPr");
            if (!calcPr) {
                // calcPr follows the sheets and defined names; before anything that comes later.
                pugi::xml_node after;
                // The anchor is the last of these children in document order, so calcPr lands
                // after every one that is present.
                for (pugi::xml_node child : root.children()) {
                    if (isNamed(child, "sheets") || isNamed(child, "functionGroups")
                        || isNamed(child, "externalReferences") || isNamed(child, "definedNames"))
                        after = child;
                }
                // The root's namespace prefix is reused, so a root "x:workbook" gets "x:calcPr".
                const std::string calcName = prefixOf(root) + "calcPr";
                calcPr = after ? root.insert_child_after(calcName.c_str(), after) : root.append_child(calcName.c_str());
            }
            // An existing attribute is reused rather than added twice.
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
    // The next sibling is taken before the node may be removed, so the walk goes on past it.
    for (pugi::xml_node r = root.first_child(); r;) {
        const pugi::xml_node next = r.next_sibling();
        if (QByteArray(r.attribute("Type").value()).endsWith("/calcChain")) {
            // The target is resolved against the workbook's folder, so "calcChain.xml" becomes
            // "xl/calcChain.xml".
            chainPart = resolvePartTarget(partFolder(workbookPart), r.attribute("Target").value());
            removeNode(r);
        }
        r = next;
    }
    // With no chain relationship, the relationships part is left unchanged and nothing is dropped.
    if (chainPart.isEmpty())
        return;
    replaced[relsPart] = serialize(relationships);
    // Stored in lower case because the copy loop lower-cases archive names before looking them up.
    dropped.insert(chainPart.toLower());

    std::optional<QByteArray> types = zip.read("[Content_Types].xml");
    pugi::xml_document contentTypes;
    if (!types || !parse(contentTypes, *types))
        return;
    pugi::xml_node typesRoot = contentTypes.document_element();
    // PartName values are absolute, with a leading slash, and are compared in lower case, as
    // "/xl/calcchain.xml".
    const QByteArray partName = "/" + chainPart.toLower();
    for (pugi::xml_node o = typesRoot.first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        if (isNamed(o, "Override") && QByteArray(o.attribute("PartName").value()).toLower() == partName)
            removeNode(o);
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
        // Sheets with no data or no changed cells are copied as they are. at() throws
        // std::out_of_range for a sheet index outside the list.
        if (!change.data || change.data->changed().empty())
            continue;
        const auto& entry = package.sheets().at(size_t(change.sheetIndex));
        std::optional<QByteArray> content = zip.read(entry.part);
        if (!content) {
            *reason = QStringLiteral("файл повреждён (лист «%1» не читается)").arg(entry.name);
            return std::nullopt;
        }
        QString why;
        std::optional<SheetRewrite> rewrite = rewriteSheet(*content, *change.data, &why);
        std::optional<QByteArray> rewritten;
        if (rewrite) {
            // The second parse is paid only when the rewrite reports shared formulas that lost
            // their master.
            rewritten = rewrite->detachedSharedFormulas.empty()
                ? std::move(rewrite->xml)
                : detachSharedFormulas(rewrite->xml, rewrite->detachedSharedFormulas);
        }
        if (!rewritten) {
            *reason = QStringLiteral("файл повреждён (лист «%1»: %2)").arg(entry.name, why);
            return std::nullopt;
        }
        formulaRemoved = formulaRemoved || rewrite->formulaRemoved;
        replaced[entry.part] = std::move(*rewritten);
        anyChange = true;
    }
    // Recalculation is requested only when some sheet was rewritten; with no changes every part is
    // copied unchanged.
    if (anyChange)
        askForRecalculation(replaced, dropped, package, formulaRemoved);

    ZipWriter writer;
    const std::vector<QByteArray> names = zip.names();
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray& name = names[i];
        if (dropped.count(name.toLower()) != 0)
            continue;
        // Names are matched case-insensitively, since a part name may be written in another case
        // than the archive entry.
        auto found = std::find_if(replaced.begin(), replaced.end(), [&](const auto& part) {
            return part.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        // A replaced part is written anew. Any other part is copied from the current archive, and
        // the entry's position in names() is passed along with its name.
        const bool ok = found != replaced.end() ? writer.add(name, found->second)
                                                : writer.copy(name, zip, (long long)i);
        if (!ok) {
            *reason = QStringLiteral("не удалось собрать книгу");
            return std::nullopt;
        }
    }
    QString zipReason;
    // When finish fails, the writer's reason is added to the message, and nullopt is returned.
    std::optional<QByteArray> bytes = writer.finish(&zipReason);
    if (!bytes)
        *reason = QStringLiteral("не удалось собрать книгу: ") + zipReason;
    return bytes;
}

} // namespace datelark::spreadsheet
