// The element tree of a page and the operations on it. All of them walk
// without recursion, so any nesting depth is safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/node.h"
#include "memory/arena_tree.h"
#include "memory/keyed_hash.h"

namespace html {

// Tag names come from the page, so tag tables hash them with the keyed hash.
struct TagNameHash {
  std::size_t operator()(std::string_view tag) const { return memory::keyedHash(tag); }
};

// The elements of one tag below the synthetic "document", in document order,
// in the tree's arena: a list that outgrows its room moves to one twice as
// large there, so that making the lists leaves no gaps in the heap.
struct TagElements {
  const Node** elements = nullptr;
  std::uint32_t size = 0;
  std::uint32_t capacity = 0;
};
using ElementsByTag = std::unordered_map<std::string_view, TagElements, TagNameHash>;

// Owns the element tree of one page; its root is the synthetic "document", or
// that element's only child. Nodes may point into the page text, which must
// outlive the tree. The reader lists the elements of each tag as it makes
// them, so that a tag search reads a list instead of walking the nodes.
struct Tree : memory::ArenaTree<Node> {
  ElementsByTag elementsByTag;
};

// Every element below `start` whose tag equals `tag` byte for byte, in
// document order (an element before its descendants), `start` excluded.
// Raises HtmlError when `start` is not an element.
std::vector<const Node*> descendantElements(const Node* start, std::string_view tag);

// The same for several tags in one walk: the list of each tag, in the order
// of `tags`. A tag given twice gets the same list twice.
std::vector<std::vector<const Node*>> descendantElements(const Node* start, std::span<const std::string_view> tags);

// The same from the lists of `tree`, which `start` belongs to, with no walk.
std::vector<std::vector<const Node*>> descendantElements(const Tree& tree, const Node* start,
                                                         std::span<const std::string_view> tags);

// The texts of all text nodes at and below `node`, in document order.
std::string innerText(const Node* node);

// The inner text of `node` as a view of the page, when its texts are page
// bytes that follow each other without a gap; nullopt otherwise.
std::optional<std::string_view> innerPageText(const Node* node);

// Searches that serve many start nodes at the cost of one walk: a list in
// document order is made once, and the part of it below each start node is
// then found by binary search.

// The nodes of `nodes`, a list in document order, that lie below `start`,
// `start` excluded: one run of the list.
std::span<const Node* const> nodesBelow(std::span<const Node* const> nodes, const Node* start);

// The text nodes below any of `elements`, a list in document order,
// each node once, in document order. Each subtree is walked once, also where
// the elements nest.
std::vector<const Node*> textsBelow(std::span<const Node* const> elements);

// The texts of `texts` back to back: with the run of textsBelow's list below
// an element, that element's inner text.
std::string joinedText(std::span<const Node* const> texts);

// joinedText as a view of the page, when `texts` are page bytes that follow
// each other without a gap; nullopt otherwise.
std::optional<std::string_view> joinedPageText(std::span<const Node* const> texts);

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
