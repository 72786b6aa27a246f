#include "html/reader.h"

#include <algorithm>

#include "html/tokenizer.h"
#include "html/tree_builder.h"
#include "report/call_trace.h"

namespace html {

namespace {

Tree build(std::string_view page) {
  Tree tree;
  // Blocks in proportion to the page keep the block count small on big pages
  // and the unused tail small on little ones.
  tree.storage.blockSize = std::clamp<std::size_t>(page.size() / 4, 4096, 1 << 20);
  TreeBuilder builder(tree);
  tokenize(page, builder);
  tree.root = finishTree(builder);
  return tree;
}

}  // namespace

Tree readHtml(const std::string& page) {
  TRACE_PROC();
  return build(page);
}

Tree readHtmlOfKeptBytes(std::string_view page) {
  TRACE_PROC();
  return build(page);
}

}  // namespace html
