/*
 * Answers read-only questions about a finished element tree: which elements carry a tag, what text
 * lies below a node, which attributes an element has. Searches either step through a subtree with
 * nextInSubtree or cut a run out of a list already in document order, comparing each node's
 * position with the start node's subtreeEnd. Text comes back as a fresh string, or as a view of
 * the page when extendPageRun can join the pieces without a gap.
 */
#include "html/tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "report/call_trace.h"
#include "report/error.h"

namespace html {

// Goes down first, then climbs until some ancestor has a next sibling. The climb stops at `start`
// before looking at its siblings, which keeps the walk inside the subtree, so `node` must be
// `start` or lie below it. For a start with children a and c, where a holds b, the order is a, b,
// c, null.
const Node* nextInSubtree(const Node* node, const Node* start) {
  if (node->firstChild != nullptr) return node->firstChild;
  while (node != start) {
    if (node->nextSibling != nullptr) return node->nextSibling;
    node = node->parent;
  }
  return nullptr;
}

namespace {

// Every element search starts at an element.
void requireElement(const Node* start) {
  if (start->kind != NodeKind::Element) throw HtmlError("the start node of the element search is not an element");
}

}  // namespace

std::vector<const Node*> descendantElements(const Node* start, std::string_view tag) {
  // The result holds one list per tag, so front() exists here; the move takes that list out
  // instead of copying it.
  return std::move(descendantElements(start, std::span<const std::string_view>(&tag, 1)).front());
}

std::vector<std::vector<const Node*>> descendantElements(const Node* start, std::span<const std::string_view> tags) {
  TRACE_PROC();
  requireElement(start);
  std::vector<std::vector<const Node*>> found(tags.size());
  // The elements of one tag share one copy of its name (the tree builder's tag
  // table), so after the first match the rest are known by their pointer; the
  // others mostly differ in length or first byte.
  std::vector<const char*> matched(tags.size(), nullptr);
  for (const Node* n = nextInSubtree(start, start); n != nullptr; n = nextInSubtree(n, start)) {
    if (n->kind != NodeKind::Element) continue;
    std::string_view t = n->tag();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      std::string_view tag = tags[i];
      if (t.size() != tag.size()) continue;
      // Lengths are equal by now, so an equal pointer means equal bytes. An empty tag matches on
      // length alone and must not reach the first-byte test.
      if (!tag.empty() && t.data() != matched[i]) {
        if (t[0] != tag[0] || std::memcmp(t.data(), tag.data(), tag.size()) != 0) continue;
        matched[i] = t.data();
      }
      found[i].push_back(n);
    }
  }
  return found;
}

std::vector<std::vector<const Node*>> descendantElements(const Tree& tree, const Node* start,
                                                         std::span<const std::string_view> tags) {
  TRACE_PROC();
  requireElement(start);
  std::vector<std::vector<const Node*>> found(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    auto list = tree.elementsByTag.find(tags[i]);
    // A tag without a list keeps its empty entry, so the result still lines up with `tags`.
    if (list == tree.elementsByTag.end()) continue;
    std::span<const Node* const> below = nodesBelow({list->second.elements, list->second.size}, start);
    found[i].assign(below.begin(), below.end());
  }
  return found;
}

std::string innerText(const Node* node) {
  TRACE_PROC();
  // Sized ahead: a page's JSON document can be most of the page.
  std::size_t length = 0;
  for (const Node* n = node; n != nullptr; n = nextInSubtree(n, node))
    if (n->kind == NodeKind::Text) length += n->text.size();
  std::string text;
  text.reserve(length);
  for (const Node* n = node; n != nullptr; n = nextInSubtree(n, node))
    if (n->kind == NodeKind::Text) text.append(n->text);
  return text;
}

namespace {

// Grows `run` by one more text node when that node's bytes are page bytes
// that begin where `run` ends; false otherwise. Empty texts add nothing.
bool extendPageRun(std::string_view& run, const Node* text) {
  // Tested before pageText, so an empty text never breaks a run, wherever its bytes lie.
  if (text->text.empty()) return true;
  if (!text->pageText) return false;
  if (run.empty()) {
    run = text->text;
    return true;
  }
  if (text->text.data() != run.data() + run.size()) return false;
  run = {run.data(), run.size() + text->text.size()};
  return true;
}

}  // namespace

// A subtree without text gives an empty view, not nullopt; a non-empty decoded reference gives
// nullopt.
std::optional<std::string_view> innerPageText(const Node* node) {
  TRACE_PROC();
  std::string_view run;
  for (const Node* n = node; n != nullptr; n = nextInSubtree(n, node))
    if (n->kind == NodeKind::Text && !extendPageRun(run, n)) return std::nullopt;
  return run;
}

// With start at position 4 and subtreeEnd 9, a list at positions 2, 4, 6, 8, 9 yields the nodes at
// 6 and 8. The result views the storage of `nodes`, so it lasts only as long as that does.
std::span<const Node* const> nodesBelow(std::span<const Node* const> nodes, const Node* start) {
  TRACE_PROC();
  auto first = std::partition_point(nodes.begin(), nodes.end(),
                                    [start](const Node* n) { return n->position <= start->position; });
  auto end =
      std::partition_point(first, nodes.end(), [start](const Node* n) { return n->position < start->subtreeEnd; });
  return {first, end};
}

std::vector<const Node*> textsBelow(std::span<const Node* const> elements) {
  TRACE_PROC();
  std::vector<const Node*> texts;
  const Node* walked = nullptr;  // the last element whose subtree was walked
  for (const Node* e : elements) {
    // Subtrees nest or are disjoint, so comparing with the last walked one is enough: after an
    // element at 3 with subtreeEnd 10, one at 5 is skipped and one at 12 is walked.
    if (walked != nullptr && e->position < walked->subtreeEnd) continue;  // its texts are in already
    walked = e;
    for (const Node* n = nextInSubtree(e, e); n != nullptr; n = nextInSubtree(n, e))
      if (n->kind == NodeKind::Text) texts.push_back(n);
  }
  return texts;
}

std::string joinedText(std::span<const Node* const> texts) {
  TRACE_PROC();
  std::size_t length = 0;
  for (const Node* n : texts) length += n->text.size();
  std::string text;
  text.reserve(length);
  for (const Node* n : texts) text.append(n->text);
  return text;
}

std::optional<std::string_view> joinedPageText(std::span<const Node* const> texts) {
  TRACE_PROC();
  std::string_view run;
  for (const Node* n : texts)
    if (!extendPageRun(run, n)) return std::nullopt;
  return run;
}

bool hasAttributes(const Node* element) {
  TRACE_PROC();
  return element->attributes != nullptr;
}

bool hasAttribute(const Node* element, std::string_view name) {
  TRACE_PROC();
  for (std::uint32_t i = 0; i < element->attributeCount; ++i)
    if (element->attributes[i].name == name) return true;
  return false;
}

// An absent name gives the same empty view as an attribute without a value; hasAttribute tells
// them apart.
std::string_view attributeValue(const Node* element, std::string_view name) {
  TRACE_PROC();
  for (std::uint32_t i = 0; i < element->attributeCount; ++i)
    if (element->attributes[i].name == name) return element->attributes[i].value;
  return {};
}

std::size_t childCount(const Node* element) {
  TRACE_PROC();
  return element->childCount;
}

}  // namespace html
