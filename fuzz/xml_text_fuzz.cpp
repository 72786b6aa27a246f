// The XML text of every element of the parsed page.
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "html/reader.h"
#include "html/tree.h"
#include "html/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sendOutputToDevNull();
  std::string_view page(reinterpret_cast<const char*>(data), size);
  html::Tree tree = html::readHtmlOfKeptBytes(page);
  if (elementDepth(tree.root) > kSafeDepth) return 0;
  for (const html::Node* n = tree.root; n != nullptr; n = html::nextInSubtree(n, tree.root)) {
    if (n->kind != html::NodeKind::Element) continue;
    std::string text = html::xmlText(n);
    // An element's text must run from an opening '<' to a closing '>'. Emptiness is tested first
    // because text[0] and back() need a character to look at; the trap ends the run, so the fuzzer
    // reports the input.
    if (text.empty() || text[0] != '<' || text.back() != '>') __builtin_trap();
  }
  return 0;
}
