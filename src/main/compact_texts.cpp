#include "main/compact_texts.h"

#include <cstdint>
#include <string>
#include <vector>

#include "json/writer.h"
#include "report/call_trace.h"

namespace {

struct Texts {
  std::string text;              // the texts written so far, back to back
  std::vector<json::Span> slots;  // open addressing by node address; empty: node == nullptr
  std::size_t used = 0;
  std::vector<json::Span> written;  // spans of the last text written
};

Texts texts;

std::size_t slotOf(const json::Node* node, std::size_t mask) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(node) >> 3) * 0x9E3779B97F4A7C15u >> 20) & mask;
}

const json::Span* find(const json::Node* node) {
  if (texts.slots.empty()) return nullptr;
  std::size_t mask = texts.slots.size() - 1;
  for (std::size_t s = slotOf(node, mask);; s = (s + 1) & mask) {
    if (texts.slots[s].node == node) return &texts.slots[s];
    if (texts.slots[s].node == nullptr) return nullptr;
  }
}

void insert(const json::Span& span) {
  std::size_t mask = texts.slots.size() - 1;
  std::size_t s = slotOf(span.node, mask);
  while (texts.slots[s].node != nullptr && texts.slots[s].node != span.node) s = (s + 1) & mask;
  if (texts.slots[s].node == nullptr) ++texts.used;
  texts.slots[s] = span;
}

void reserveSlots(std::size_t count) {
  TRACE_PROC();
  if ((texts.used + count) * 2 <= texts.slots.size()) return;
  std::size_t size = 1024;
  while (size < (texts.used + count) * 2) size *= 2;
  std::vector<json::Span> old(size, json::Span{nullptr, 0, 0});
  old.swap(texts.slots);
  texts.used = 0;
  for (const json::Span& span : old)
    if (span.node != nullptr) insert(span);
}

}  // namespace

std::string_view containerText(const json::Node& value, const json::Node& enclosing) {
  TRACE_PROC();
  const json::Span* span = find(&value);
  if (span == nullptr) {
    texts.written.clear();
    texts.text.reserve(texts.text.size() + json::compactLength(enclosing));
    json::appendCompact(texts.text, enclosing, &texts.written);
    reserveSlots(texts.written.size());
    for (const json::Span& s : texts.written) insert(s);
    span = find(&value);
  }
  return std::string_view(texts.text).substr(span->begin, span->end - span->begin);
}

void forgetContainerTexts() {
  TRACE_PROC();
  texts = Texts{};
}
