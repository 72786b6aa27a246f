// The HTML reader followed by the extraction with both built-in rules.
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "html/reader.h"
#include "main/builtin_rules.h"
#include "report/error.h"
#include "scrap/extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sendOutputToDevNull();
  std::string_view page(reinterpret_cast<const char*>(data), size);
  DescriptorList entry = builtInRules();
  {
    html::Tree tree = html::readHtmlOfKeptBytes(page);
    if (elementDepth(tree.root) > kSafeDepth) return 0;
    try {
      getEntryFromHtml(entry, tree);
    } catch (const Error&) {
      // A page whose root is a text or comment node: the element search fails.
    }
  }
  // The collected texts may view the page, never the tree, which is gone now:
  // every byte is read.
  volatile unsigned char sink = 0;
  for (const Descriptor& d : entry)
    for (const ContentText& item : d.content)
      for (char c : item.text()) sink = sink ^ static_cast<unsigned char>(c);
  return 0;
}
