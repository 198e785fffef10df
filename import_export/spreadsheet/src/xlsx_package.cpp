#include "xlsx_package.h"

#include "cell_text.h"
#include "xml_names.h"

#include <QDateTime>

#include <charconv>
#include <cstring>
#include <unordered_map>

namespace datelark::spreadsheet {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool parseXml(pugi::xml_document& document, QByteArray& content)
{
    return document.load_buffer_inplace(content.data(), size_t(content.size()), kParseOptions,
                                        pugi::encoding_auto);
}

struct Relationship {
    QByteArray type;
    QByteArray target;  // resolved part name
};

// Id -> relationship of a part's relationships file; empty when it has none.
std::unordered_map<std::string, Relationship> readRelationships(const ZipReader& zip, const QByteArray& part)
{
    std::unordered_map<std::string, Relationship> result;
    std::optional<QByteArray> content = zip.read(relationshipsPart(part));
    if (!content)
        return result;
    pugi::xml_document document;
    if (!parseXml(document, *content))
        return result;
    const QByteArray folder = partFolder(part);
    for (pugi::xml_node r : document.document_element().children()) {
        if (!isNamed(r, "Relationship") || std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
            continue;
        result[r.attribute("Id").value()] = {QByteArray(r.attribute("Type").value()),
                                             resolvePartTarget(folder, r.attribute("Target").value())};
    }
    return result;
}

// "A1"-style reference of a cell, read without building strings: the hot path of a large sheet.
bool readReference(const char* text, int* row, int* column)
{
    int c = 0;
    const char* p = text;
    if (*p == '$')
        ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
        if (c > kMaxColumns)
            return false;
        ++p;
    }
    if (*p == '$')
        ++p;
    int r = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > kMaxRows)
            return false;
        ++p;
    }
    if (c == 0 || p == digits || *p != '\0' || r == 0)
        return false;
    *row = r;
    *column = c;
    return true;
}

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

// Text of a string item (<si> or <is>): its <t>, or the <t> of each run; phonetic runs left out.
QString stringItemText(const pugi::xml_node& item)
{
    QByteArray utf8;
    for (pugi::xml_node child : item.children()) {
        if (isNamed(child, "t")) {
            utf8 += child.text().get();
        } else if (isNamed(child, "r")) {
            if (pugi::xml_node t = firstChildNamed(child, "t"))
                utf8 += t.text().get();
        }
    }
    return decodeOoxmlEscapes(QString::fromUtf8(utf8));
}

// Serial day number of an ISO 8601 date or date-time ("2024-03-05", "2024-03-05T10:00:00").
std::optional<double> isoDateSerial(const char* text)
{
    const QString iso = QString::fromLatin1(text);
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        moment = QDateTime(date, QTime(0, 0));
    }
    const qint64 days = QDate(1899, 12, 30).daysTo(moment.date());
    return double(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

QByteArray partFolder(const QByteArray& part)
{
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QByteArray() : part.left(slash + 1);
}

QByteArray resolvePartTarget(const QByteArray& folder, const QByteArray& target)
{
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
    return folder + "_rels/" + part.mid(folder.size()) + ".rels";
}

std::unique_ptr<XlsxPackage> XlsxPackage::open(QByteArray bytes, QString* reason)
{
    std::unique_ptr<XlsxPackage> package(new XlsxPackage());
    package->bytes_ = std::move(bytes);
    package->zip_ = std::make_unique<ZipReader>();
    QString zipReason;
    if (!package->zip_->open(package->bytes_, &zipReason)) {
        *reason = QStringLiteral("файл повреждён (архив книги не читается: %1)").arg(zipReason);
        return nullptr;
    }
    if (!package->readStructure(reason))
        return nullptr;
    return package;
}

bool XlsxPackage::replaceBytes(QByteArray bytes, QString* reason)
{
    auto zip = std::make_unique<ZipReader>();
    QByteArray previous = std::exchange(bytes_, std::move(bytes));
    if (!zip->open(bytes_, reason)) {
        bytes_ = std::move(previous);
        return false;
    }
    zip_ = std::move(zip);
    return true;
}

bool XlsxPackage::readStructure(QString* reason)
{
    const QString notAWorkbook = QStringLiteral("файл не является книгой Excel");
    workbookPart_ = "xl/workbook.xml";
    for (const auto& [id, relationship] : readRelationships(*zip_, QByteArray())) {
        if (relationship.type.endsWith("/officeDocument"))
            workbookPart_ = relationship.target;
    }
    std::optional<QByteArray> workbookXml = zip_->read(workbookPart_);
    pugi::xml_document workbook;
    if (!workbookXml || !parseXml(workbook, *workbookXml) || !isNamed(workbook.document_element(), "workbook")) {
        *reason = notAWorkbook;
        return false;
    }
    const pugi::xml_node root = workbook.document_element();
    if (pugi::xml_node properties = firstChildNamed(root, "workbookPr")) {
        const char* flag = properties.attribute("date1904").value();
        date1904_ = std::strcmp(flag, "1") == 0 || std::strcmp(flag, "true") == 0;
    }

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
        const auto found = relationships.find(attributeNamed(sheet, "id", true).value());
        // Chart, dialog and macro sheets are not worksheets.
        if (found == relationships.end() || !found->second.type.endsWith("/worksheet"))
            continue;
        sheets_.push_back({QString::fromUtf8(sheet.attribute("name").value()), found->second.target});
    }
    return true;
}

bool XlsxPackage::loadSharedParts(QString* reason)
{
    if (sharedPartsLoaded_)
        return true;
    if (!sharedStringsPart_.isEmpty()) {
        std::optional<QByteArray> content = zip_->read(sharedStringsPart_);
        pugi::xml_document document;
        if (!content || !parseXml(document, *content)) {
            *reason = QStringLiteral("файл повреждён (таблица строк не читается)");
            return false;
        }
        for (pugi::xml_node item : document.document_element().children()) {
            if (isNamed(item, "si"))
                sharedStrings_.push_back(stringItemText(item));
        }
    }
    if (!stylesPart_.isEmpty()) {
        std::optional<QByteArray> content = zip_->read(stylesPart_);
        pugi::xml_document document;
        if (!content || !parseXml(document, *content)) {
            *reason = QStringLiteral("файл повреждён (стили не читаются)");
            return false;
        }
        const pugi::xml_node root = document.document_element();
        std::unordered_map<int, bool> customDate;
        for (pugi::xml_node format : firstChildNamed(root, "numFmts").children()) {
            if (isNamed(format, "numFmt"))
                customDate[format.attribute("numFmtId").as_int(-1)] =
                    isDateFormatCode(QString::fromUtf8(format.attribute("formatCode").value()));
        }
        for (pugi::xml_node xf : firstChildNamed(root, "cellXfs").children()) {
            if (!isNamed(xf, "xf"))
                continue;
            const int id = xf.attribute("numFmtId").as_int(0);
            const auto custom = customDate.find(id);
            dateStyles_.push_back(custom != customDate.end() ? custom->second : isBuiltInDateFormat(id));
        }
    }
    sharedPartsLoaded_ = true;
    return true;
}

std::unique_ptr<SheetData> XlsxPackage::loadSheet(int index, QString* reason)
{
    if (index < 0 || index >= int(sheets_.size()) || !loadSharedParts(reason))
        return nullptr;
    std::optional<QByteArray> content = zip_->read(sheets_[size_t(index)].part);
    pugi::xml_document document;
    if (!content || !parseXml(document, *content)) {
        *reason = QStringLiteral("файл повреждён (лист «%1» не читается)").arg(sheets_[size_t(index)].name);
        return nullptr;
    }
    auto data = std::make_unique<SheetData>(date1904_);
    const pugi::xml_node sheetData = firstChildNamed(document.document_element(), "sheetData");
    int rowNumber = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isNamed(row, "row"))
            continue;
        const int declared = row.attribute("r").as_int(0);
        rowNumber = declared > 0 && declared <= kMaxRows ? declared : rowNumber + 1;
        int columnNumber = 0;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (!isNamed(cell, "c"))
                continue;
            int r = rowNumber;
            int c = columnNumber + 1;
            if (const pugi::xml_attribute reference = cell.attribute("r"))
                readReference(reference.value(), &r, &c);
            columnNumber = c;

            CellValue value;
            const char* type = cell.attribute("t").value();
            const pugi::xml_node v = firstChildNamed(cell, "v");
            const char* text = v.text().get();
            if (std::strcmp(type, "s") == 0) {
                const int item = v ? v.text().as_int(-1) : -1;
                if (item >= 0 && item < int(sharedStrings_.size())) {
                    value.kind = CellValue::Kind::Text;
                    value.text = sharedStrings_[size_t(item)];
                }
            } else if (std::strcmp(type, "inlineStr") == 0) {
                if (pugi::xml_node is = firstChildNamed(cell, "is")) {
                    value.kind = CellValue::Kind::Text;
                    value.text = stringItemText(is);
                }
            } else if (std::strcmp(type, "str") == 0) {
                if (v) {
                    value.kind = CellValue::Kind::Text;
                    value.text = decodeOoxmlEscapes(QString::fromUtf8(text));
                }
            } else if (std::strcmp(type, "b") == 0) {
                if (v) {
                    value.kind = CellValue::Kind::Boolean;
                    value.number = std::strcmp(text, "0") == 0 || std::strcmp(text, "false") == 0 ? 0 : 1;
                }
            } else if (std::strcmp(type, "e") == 0) {
                if (v) {
                    value.kind = CellValue::Kind::Error;
                    value.text = QString::fromUtf8(text);
                }
            } else if (std::strcmp(type, "d") == 0) {
                if (auto serial = isoDateSerial(text)) {
                    value.kind = CellValue::Kind::Date;
                    // Serials of a 1904 workbook count from its own first day.
                    value.number = date1904_ ? *serial - 1462 : *serial;
                }
            } else if (v && readNumber(text, &value.number)) {
                const int style = cell.attribute("s").as_int(0);
                const bool date = style >= 0 && style < int(dateStyles_.size()) && dateStyles_[size_t(style)];
                value.kind = date ? CellValue::Kind::Date : CellValue::Kind::Number;
            }
            if (value.kind != CellValue::Kind::Empty)
                data->put(r, c, std::move(value));
        }
    }
    return data;
}

} // namespace datelark::spreadsheet
