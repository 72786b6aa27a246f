// HTML reader: builds the element tree of a whole page.
// (Interface stub; the reader replaces it.)
#pragma once

#include <string_view>

namespace html {

struct Node;

// Owns the element tree of one page. Nodes may point into the page text, which
// must outlive the tree.
struct Tree {
  const Node* root = nullptr;
};

Tree readHtml(std::string_view page);

}  // namespace html
