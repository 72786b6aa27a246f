#include "html/tree_builder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "report/call_trace.h"

namespace html {

namespace {

using namespace std::string_view_literals;

bool isVoidElement(std::string_view tag) {
  static constexpr std::string_view kVoid[] = {"area"sv,  "base"sv,   "br"sv,    "col"sv,  "embed"sv,
                                               "hr"sv,    "img"sv,    "input"sv, "link"sv, "meta"sv,
                                               "param"sv, "source"sv, "track"sv, "wbr"sv};
  for (std::string_view v : kVoid)
    if (v == tag) return true;
  return false;
}

// Elements whose start tag closes a current element of the same group.
enum class ClosingGroup { None, ListItem, Paragraph, Option, DescriptionItem, TableRow, TableCell };

ClosingGroup closingGroup(std::string_view tag) {
  if (tag.size() > 6) return ClosingGroup::None;
  if (tag == "li"sv) return ClosingGroup::ListItem;
  if (tag == "p"sv) return ClosingGroup::Paragraph;
  if (tag == "option"sv) return ClosingGroup::Option;
  if (tag == "dt"sv || tag == "dd"sv) return ClosingGroup::DescriptionItem;
  if (tag == "tr"sv) return ClosingGroup::TableRow;
  if (tag == "td"sv || tag == "th"sv) return ClosingGroup::TableCell;
  return ClosingGroup::None;
}

// Nodes are made in document order: each one goes after every node made
// before it. An element's subtree ends when it is closed.
Node* newNode(TreeBuilder& b, NodeKind kind, std::string_view text, bool pageText) {
  Node* n = memory::allocateArray<Node>(b.arena, 1);
  std::uint32_t position = b.nodeCount++;
  *n = Node{kind, pageText, 0, 0, position, text, nullptr, nullptr, nullptr, nullptr, position + 1};
  return n;
}

void addToList(TreeBuilder& b, TagElements& list, const Node* element) {
  if (list.size == list.capacity) {
    // Positions are 32-bit, so no list holds more than UINT32_MAX elements.
    auto capacity = static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{list.capacity} * 2 + 8, UINT32_MAX));
    auto** moved = memory::allocateArray<const Node*>(b.arena, capacity);
    if (list.size != 0) std::memcpy(static_cast<void*>(moved), list.elements, list.size * sizeof(const Node*));
    list.elements = moved;
    list.capacity = capacity;
  }
  list.elements[list.size++] = element;
}

void pushOpen(TreeBuilder& b, Node* element, std::uint32_t& count) {
  ++count;
  b.open.push_back({element, nullptr, &count});
}

// Closes the open elements above position `keep`, innermost first.
void closeDownTo(TreeBuilder& b, std::size_t keep) {
  while (b.open.size() > keep) {
    b.open.back().element->subtreeEnd = b.nodeCount;
    --*b.open.back().openCount;
    b.open.pop_back();
  }
}

void append(TreeBuilder& b, Node* child) {
  TreeBuilder::OpenElement& parent = b.open.back();
  child->parent = parent.element;
  if (parent.lastChild == nullptr) parent.element->firstChild = child;
  else parent.lastChild->nextSibling = child;
  parent.lastChild = child;
  ++parent.element->childCount;
}

}  // namespace

TreeBuilder::TreeBuilder(Tree& tree) : arena(tree.storage), elementsByTag(tree.elementsByTag) {
  TRACE_PROC();
  document = newNode(*this, NodeKind::Element, "document"sv, false);
  open.push_back({document, nullptr, nullptr});
}

void addLeaf(TreeBuilder& b, NodeKind kind, std::string_view text) {
  TRACE_PROC();
  append(b, newNode(b, kind, text, true));
}

void addDecodedText(TreeBuilder& b, std::string_view text) {
  TRACE_PROC();
  append(b, newNode(b, NodeKind::Text, text, false));
}

namespace {

// The entry of `tag` in the tag table, made with its element list when the
// tag is new.
std::pair<const std::string_view, TreeBuilder::TagEntry>& tagEntry(TreeBuilder& b, std::string_view tag) {
  std::size_t recent = tag.empty() ? 0 : (tag.size() * 31 + static_cast<unsigned char>(tag[0])) % b.kRecentTags;
  auto*& cached = b.recentTags[recent];
  if (cached == nullptr || cached->first != tag) {
    auto [entry, made] = b.tags.try_emplace(tag);
    if (made) entry->second.elements = &b.elementsByTag[entry->first];
    cached = &*entry;
  }
  return *cached;
}

}  // namespace

void addStartTag(TreeBuilder& b, std::string_view tag, std::vector<Attribute>& attributes, bool selfClosed) {
  TRACE_PROC();
  auto* entry = &tagEntry(b, tag);
  tag = entry->first;
  if (ClosingGroup group = closingGroup(tag);
      group != ClosingGroup::None && b.open.size() > 1 && closingGroup(b.open.back().element->tag()) == group)
    closeDownTo(b, b.open.size() - 1);
  Node* element = newNode(b, NodeKind::Element, tag, false);
  if (!attributes.empty()) {
    orderAttributes(attributes, b.slots);
    Attribute* table = memory::allocateArray<Attribute>(b.arena, attributes.size());
    std::memcpy(static_cast<void*>(table), attributes.data(), attributes.size() * sizeof(Attribute));
    element->attributes = table;
    element->attributeCount = static_cast<std::uint32_t>(attributes.size());
  }
  append(b, element);
  addToList(b, *entry->second.elements, element);
  if (!selfClosed && !isVoidElement(tag)) pushOpen(b, element, entry->second.open);
}

void addEndTag(TreeBuilder& b, std::string_view tag) {
  TRACE_PROC();
  if (isVoidElement(tag)) return;
  // Most end tags close the current element: the search below would end there.
  if (b.open.size() > 1 && b.open.back().element->text == tag) return closeDownTo(b, b.open.size() - 1);
  auto count = b.tags.find(tag);
  if (count == b.tags.end() || count->second.open == 0) return;
  // An element of that name is open: the search ends at it, and everything it
  // passes is closed, so its cost is paid once per element.
  std::size_t i = b.open.size() - 1;
  while (b.open[i].element->text != tag) --i;
  closeDownTo(b, i);
}

const Node* finishTree(TreeBuilder& b) {
  TRACE_PROC();
  closeDownTo(b, 1);
  b.document->subtreeEnd = b.nodeCount;
  if (b.document->childCount != 1) return b.document;
  Node* root = b.document->firstChild;
  root->parent = nullptr;
  return root;
}

}  // namespace html
