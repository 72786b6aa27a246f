// Operations on the element tree. All of them walk without recursion, so any
// nesting depth is safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "html/node.h"

namespace html {

// Every element below `start` whose tag equals `tag` byte for byte, in
// document order (an element before its descendants), `start` excluded.
// Raises HtmlError when `start` is not an element.
std::vector<const Node*> descendantElements(const Node* start, std::string_view tag);

// The texts of all text and entity nodes at and below `node`, in document order.
std::string innerText(const Node* node);

// Whether the element has an attribute table (its start tag carried an attribute).
bool hasAttributes(const Node* element);

// Presence test and lookup by exact name. The lookup expects a present name.
bool hasAttribute(const Node* element, std::string_view name);
std::string_view attributeValue(const Node* element, std::string_view name);

// Number of direct child nodes of every kind.
std::size_t childCount(const Node* element);

// The node that follows `node` in document order inside the subtree of
// `start`, or null at its end.
const Node* nextInSubtree(const Node* node, const Node* start);

}  // namespace html
