// Tree building: places the tokenizer's nodes and tags into the element tree
// and repairs bad markup (void elements, implied end of li/p/option/dt/dd/
// tr/td/th, unmatched end tags, elements left open at the end).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/attribute_table.h"
#include "html/node.h"
#include "html/tree.h"
#include "memory/arena.h"
#include "memory/keyed_hash.h"

namespace html {

struct TreeBuilder {
  struct OpenElement {
    Node* element;
    Node* lastChild;
    std::uint32_t* openCount;  // its tag's count of open elements in `tags`; null for the document
  };

  // A tag of the page: how many elements of it are open, and its list of elements.
  struct TagEntry {
    std::uint32_t open = 0;
    TagElements* elements = nullptr;
  };

  explicit TreeBuilder(Tree& tree);

  memory::Arena& arena;
  ElementsByTag& elementsByTag;
  Node* document;
  std::vector<OpenElement> open;  // open[0] is the synthetic "document", which no end tag closes
  // Every distinct tag of the page, with how many elements of it are open, so
  // that an end tag without an open element of its name is dropped at once
  // instead of searching the whole stack. Elements take their tag from its key,
  // so the elements of one tag share one copy of the name: a search of a tag
  // compares its few hot copies, not bytes all over the page.
  std::unordered_map<std::string_view, TagEntry, TagNameHash> tags;
  // Entries of `tags` met lately, by the length and first byte of their tag:
  // a page repeats a few tags, which then need no hashing.
  static constexpr std::size_t kRecentTags = 64;
  std::pair<const std::string_view, TagEntry>* recentTags[kRecentTags] = {};
  AttributeSlots slots;
  std::uint32_t nodeCount = 0;  // the position of the next node
};

// A text, comment or CDATA node under the current element; `text` is a view
// of the page bytes.
void addLeaf(TreeBuilder& b, NodeKind kind, std::string_view text);

// A text node whose bytes are not the page's (a decoded reference). `text`
// must live as long as the tree (arena or static storage).
void addDecodedText(TreeBuilder& b, std::string_view text);

// `tag` is lower-cased and lives as long as the tree; so do the attributes'
// names and values. `attributes` is used as scratch.
void addStartTag(TreeBuilder& b, std::string_view tag, std::vector<Attribute>& attributes, bool selfClosed);

// `tag` is lower-cased; it need not outlive the call.
void addEndTag(TreeBuilder& b, std::string_view tag);

// Closes what is still open and gives the root: the synthetic "document", or
// its only child when it has exactly one.
const Node* finishTree(TreeBuilder& b);

}  // namespace html
