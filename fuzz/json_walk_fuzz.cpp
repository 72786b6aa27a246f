// The JSON reader followed by the trace walk.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "json/reader.h"
#include "json/writer.h"
#include "main/walk.h"
#include "report/error.h"
#include "support/plain_json.h"

namespace {

// Every object and array of `rendered` has the compact text written from the
// tree alone, and so has its twin in `plain`, the same document read again
// and left as the reader made it.
void checkRendered(const json::Node& rendered, const json::Node& plain) {
  if (rendered.kind != json::Kind::Object && rendered.kind != json::Kind::Array) return;
  std::string text = plainJson(rendered);
  if (rendered.size != 0 && json::compactView(rendered) != text) __builtin_trap();
  if (json::compactText(plain) != text) __builtin_trap();
  if (rendered.kind == json::Kind::Object)
    for (std::size_t i = 0; i < rendered.size; ++i) checkRendered(rendered.members[i].value, plain.members[i].value);
  else
    for (std::size_t i = 0; i < rendered.size; ++i) checkRendered(rendered.elements[i], plain.elements[i]);
}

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
  // Arrays directly in arrays cost two walk calls per level, and rendering
  // takes one per level: keep well inside the call-depth limit.
  if (jsonDepth(*tree.root) > 400) return 0;
  // As the JSON stage does: the compact texts rendered once, then the walk.
  json::renderCompactTexts(*tree.root, text.size(), tree.storage);
  // Each container's text is written again from the plain tree, so only
  // small documents are checked against it.
  if (size <= 4096) {
    json::Tree plain = json::readJson(text);
    checkRendered(*tree.root, *plain.root);
  }
  main_loop(*tree.root, 0, "H");
  return 0;
}
