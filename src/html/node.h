// The element tree of a page: its node record and the attribute record.
#pragma once

#include <cstdint>
#include <string_view>

namespace html {

enum class NodeKind : std::uint8_t { Element, Text, CData, Comment };

struct Attribute {
  std::string_view name;   // as the page writes it
  std::string_view value;  // references decoded; empty when written without a value
};

// One node. Children form a singly linked list (firstChild, nextSibling), and
// every node knows its parent, so walks need no stack. The nodes of a subtree
// hold the positions [position, subtreeEnd) in document order, so whether one
// node lies below another is a comparison.
struct Node {
  NodeKind kind;
  bool pageText;                 // a leaf whose text is a view of the page bytes (not a decoded reference)
  std::uint32_t childCount;      // number of direct children
  std::uint32_t attributeCount;  // 0: no attribute table
  std::uint32_t position;        // in document order, counted over the whole tree
  std::string_view text;         // element: its lower-cased tag; other kinds: their text
  Node* parent;
  Node* firstChild;
  Node* nextSibling;
  const Attribute* attributes;  // in attribute-table slot order; null when absent
  std::uint32_t subtreeEnd;     // one past the position of the last node at or below this one

  // An element's tag: lower-cased, as the reader stores it.
  std::string_view tag() const { return text; }
};

}  // namespace html
