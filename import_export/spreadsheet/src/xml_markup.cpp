/*
 * Scans raw XML text byte by byte without building a tree, so callers can find tags and attribute
 * values by offset and splice the text as it was. nextTag finds the next "<...>" at or after a
 * position and sorts it into a kind, stepping over quoted values. attributeSpan then looks inside
 * the text of a single tag. Neither function checks well-formedness beyond finding where each tag
 * ends.
 */
#include "xml_markup.h"

#include <cctype>
#include <cstring>

namespace datelark::spreadsheet {

QByteArrayView localPart(QByteArrayView name)
{
    // The last colon counts, so "a:b:c" gives "c"; a name without a colon comes back whole.
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

bool nextTag(const QByteArray& xml, qsizetype pos, Tag* tag, bool* broken)
{
    const qsizetype lt = xml.indexOf('<', pos);
    if (lt < 0)
        return false;
    tag->begin = lt;
    tag->kind = Tag::Other;
    tag->name = {};
    // Elements are nearly every tag: the other kinds are looked for only after "<!" and "<?".
    const char second = lt + 1 < xml.size() ? xml[lt + 1] : '\0';
    const QByteArrayView rest = QByteArrayView(xml).sliced(lt);
    // The order matters: "<!--" and "<![CDATA[" are tried before the bare "<!", which would
    // otherwise end a comment or CDATA section at its first ">".
    for (const auto& [opening, closing] : {std::pair {"<!--", "-->"}, std::pair {"<![CDATA[", "]]>"},
                                           std::pair {"<?", "?>"}, std::pair {"<!", ">"}}) {
        if ((second == '!' || second == '?') && rest.startsWith(opening)) {
            // The search for the closing starts after the opening, so in "<!-->" the dashes of the
            // opening are not taken for the end of the comment.
            const qsizetype at = xml.indexOf(closing, lt + qsizetype(std::strlen(opening)));
            if (at < 0) {
                *broken = true;
                return false;
            }
            tag->end = at + qsizetype(std::strlen(closing));
            return true;
        }
    }
    qsizetype i = lt + 1;
    const bool closingTag = i < xml.size() && xml[i] == '/';
    if (closingTag)
        ++i;
    const qsizetype nameBegin = i;
    const char* data = xml.constData();
    const qsizetype size = xml.size();
    // The element name ends at whitespace, "/" or ">".
    while (i < size && data[i] != ' ' && data[i] != '/' && data[i] != '>' && !std::isspace(static_cast<unsigned char>(data[i])))
        ++i;
    tag->name = QByteArrayView(xml).sliced(nameBegin, i - nameBegin);
    char quote = 0;
    // A ">" inside a quoted attribute value does not end the tag, because quotes are tracked here.
    for (; i < size; ++i) {
        const char c = data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            tag->end = i + 1;
            // A "/" just before ">" marks an empty element such as "<c/>"; a tag that starts with
            // "</" is always End.
            tag->kind = closingTag ? Tag::End : (xml[i - 1] == '/' ? Tag::Empty : Tag::Start);
            return true;
        }
    }
    *broken = true;
    return false;
}

std::pair<qsizetype, qsizetype> attributeSpan(QByteArrayView tag, QByteArrayView name)
{
    // Starts after "<" and skips the element name.
    qsizetype i = 1;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '>' && tag[i] != '/')
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        const qsizetype nameBegin = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '>'
               && tag[i] != '/')
            ++i;
        const QByteArrayView attribute = tag.sliced(nameBegin, i - nameBegin);
        while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '='))
            ++i;
        // An attribute with no quoted value ends the search as if the attribute were absent.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return {-1, -1};
        const char quote = tag[i];
        const qsizetype valueBegin = ++i;
        while (i < tag.size() && tag[i] != quote)
            ++i;
        // The whole attribute name is compared as written, and the returned offsets are relative
        // to the tag's text, with the quotes excluded.
        if (attribute == name)
            return {valueBegin, i};
        // Steps past the closing quote; an unclosed value leaves i at the end, and the loop stops.
        ++i;
    }
    return {-1, -1};
}

} // namespace datelark::spreadsheet
