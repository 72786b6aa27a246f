/*
 * Keeps compact texts back to back in one string and finds them through a hash table from node
 * address to span. A miss writes the whole enclosing container and records its spans, so later
 * requests for containers inside it need only a lookup. Spans are offsets and outlast a
 * reallocation of the string; returned views do not.
 */
#include "main/compact_texts.h"

#include <cstdint>

#include "memory/open_addressing.h"
#include "report/call_trace.h"

namespace {

std::size_t nodeHash(const json::Node* node) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(node) >> 3) * 0x9E3779B97F4A7C15u >> 20);
}

// The slot that holds the span of `node`, or the free slot where it goes.
std::size_t slotOf(const ContainerTexts& texts, const json::Node* node) {
  return memory::findSlot(
      texts.slots.data(), texts.slots.size(), nodeHash(node), [](const json::Span& s) { return s.node == nullptr; },
      [node](const json::Span& s) { return s.node == node; });
}

const json::Span* find(const ContainerTexts& texts, const json::Node* node) {
  if (texts.slots.empty()) return nullptr;
  const json::Span& span = texts.slots[slotOf(texts, node)];
  return span.node != nullptr ? &span : nullptr;
}

// Does not grow the table, so reserveSlots comes first; a node already present is overwritten, not
// counted twice.
void insert(ContainerTexts& texts, const json::Span& span) {
  json::Span& slot = texts.slots[slotOf(texts, span.node)];
  if (slot.node == nullptr) ++texts.used;
  slot = span;
}

// Keeps the table at most half full: 500 used plus 20 new ask for 1040 slots, so 1024 become 2048.
void reserveSlots(ContainerTexts& texts, std::size_t count) {
  TRACE_PROC();
  if ((texts.used + count) * 2 <= texts.slots.size()) return;
  std::size_t size = 1024;
  while (size < (texts.used + count) * 2) size *= 2;
  std::vector<json::Span> old(size, json::Span{nullptr, 0, 0});
  old.swap(texts.slots);
  // The inserts below count the entries again.
  texts.used = 0;
  for (const json::Span& span : old)
    if (span.node != nullptr) insert(texts, span);
}

}  // namespace

std::string_view containerText(ContainerTexts& texts, const json::Node& value, const json::Node& enclosing) {
  TRACE_PROC();
  const json::Span* span = find(texts, &value);
  if (span == nullptr) {
    texts.written.clear();
    texts.text.reserve(texts.text.size() + json::compactLength(enclosing));
    json::appendCompact(texts.text, enclosing, &texts.written);
    reserveSlots(texts, texts.written.size());
    for (const json::Span& s : texts.written) insert(texts, s);
    span = find(texts, &value);
  }
  return std::string_view(texts.text).substr(span->begin, span->end - span->begin);
}
