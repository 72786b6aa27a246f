// HTML reader: builds the element tree of a whole page. It repairs bad markup
// and reports no syntax error.
#pragma once

#include <string_view>

#include "memory/arena.h"
#include "html/node.h"

namespace html {

// Owns the element tree of one page. Nodes may point into the page text,
// which must outlive the tree. Tearing the tree down frees its storage blocks
// in one sweep, without walking the nodes.
struct Tree {
  Tree() = default;
  Tree(Tree&& other) noexcept;
  Tree& operator=(Tree&& other) noexcept;

  const Node* root = nullptr;  // the synthetic "document", or its only child
  memory::Arena storage;
};

Tree readHtml(std::string_view page);

}  // namespace html
