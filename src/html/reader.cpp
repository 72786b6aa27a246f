#include "html/reader.h"

#include <algorithm>
#include <utility>

#include "html/tokenizer.h"
#include "html/tree_builder.h"
#include "report/call_trace.h"

namespace html {

Tree::Tree(Tree&& other) noexcept
    : root(std::exchange(other.root, nullptr)), storage(std::move(other.storage)) {}

Tree& Tree::operator=(Tree&& other) noexcept {
  root = std::exchange(other.root, nullptr);
  storage = std::move(other.storage);
  return *this;
}

Tree readHtml(std::string_view page) {
  TRACE_PROC();
  Tree tree;
  // Blocks in proportion to the page keep the block count small on big pages
  // and the unused tail small on little ones.
  tree.storage.blockSize = std::clamp<std::size_t>(page.size() / 4, 4096, 1 << 20);
  TreeBuilder builder(tree.storage);
  tokenize(page, builder);
  tree.root = finishTree(builder);
  return tree;
}

}  // namespace html
