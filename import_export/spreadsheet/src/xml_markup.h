#pragma once

#include <pugixml.hpp>

#include <QByteArray>
#include <QByteArrayView>

#include <utility>

namespace datelark::spreadsheet {

// Parsing that gives the text back as it was: no end-of-line or attribute whitespace
// normalisation; declarations, comments and processing instructions kept.
inline constexpr unsigned kFaithfulParse = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata_single
    | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// A piece of markup in the XML text: "<...>" from begin to end.
struct Tag {
    enum Kind { Start, End, Empty, Other } kind = Other;
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArrayView name;  // with its prefix, if any
};

// The part of a qualified name after its prefix.
QByteArrayView localPart(QByteArrayView name);

// The next tag at or after pos; false at the end of the text or when a tag does not close (broken
// set then). Comments, CDATA sections, processing instructions and quoted attribute values are
// stepped over whole, so a "<" or ">" inside them is no tag.
bool nextTag(const QByteArray& xml, qsizetype pos, Tag* tag, bool* broken);

// Where the value of attribute `name` (without prefix) sits in the tag's text; begin < 0 when the
// tag has no such attribute.
std::pair<qsizetype, qsizetype> attributeSpan(QByteArrayView tag, QByteArrayView name);

} // namespace datelark::spreadsheet
