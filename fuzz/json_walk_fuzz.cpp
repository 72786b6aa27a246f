// The JSON reader followed by the trace walk.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "json/reader.h"
#include "main/walk.h"
#include "report/error.h"

namespace {

// Deepest container level below `node`.
std::size_t jsonDepth(const json::Node& node) {
  std::size_t deepest = 0;
  if (node.kind == json::Kind::Array)
    for (const json::Node& e : json::elements(node)) deepest = std::max(deepest, 1 + jsonDepth(e));
  if (node.kind == json::Kind::Object)
    for (const json::Member& m : json::members(node)) deepest = std::max(deepest, 1 + jsonDepth(m.value));
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sendOutputToDevNull();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  json::Tree tree;
  try {
    tree = json::readJson(text);
  } catch (const JsonError&) {
    return 0;
  }
  // Arrays directly in arrays cost two walk calls per level, and printing adds
  // one per level of the value: keep well inside the call-depth limit.
  if (jsonDepth(*tree.root) > 400) return 0;
  main_loop(*tree.root, 0, "H");
  return 0;
}
