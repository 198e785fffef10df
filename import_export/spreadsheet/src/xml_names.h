#pragma once

#include <pugixml.hpp>

#include <cstring>

namespace datelark::spreadsheet {

// Packages from some writers put the spreadsheet namespace under a prefix ("x:row"); elements are
// matched by their local name.
inline const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

inline bool isNamed(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}

inline pugi::xml_node firstChildNamed(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (isNamed(child, local))
            return child;
    }
    return {};
}

// An attribute by its local name, with or without a prefix ("r:id" for "id").
inline pugi::xml_attribute attributeNamed(const pugi::xml_node& node, const char* local, bool prefixed)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const bool hasPrefix = std::strchr(name, ':') != nullptr;
        if (hasPrefix == prefixed && std::strcmp(localName(name), local) == 0)
            return a;
    }
    return {};
}

// Removes a node with everything below it, leaves first, without recursion: pugixml frees a
// subtree recursively, and a crafted cell can nest hundreds of thousands of elements.
inline void removeNode(pugi::xml_node node)
{
    pugi::xml_node current = node;
    for (;;) {
        while (current.last_child())
            current = current.last_child();
        if (current == node)
            break;
        pugi::xml_node parent = current.parent();
        parent.remove_child(current);
        current = parent;
    }
    node.parent().remove_child(node);
}

// The prefix of an element's name with its colon ("x:"), or "".
inline std::string prefixOf(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, size_t(colon - name + 1)) : std::string();
}

} // namespace datelark::spreadsheet
