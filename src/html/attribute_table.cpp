#include "html/attribute_table.h"

#include <algorithm>
#include <cstring>

#include "report/call_trace.h"

namespace html {

namespace {

std::uint32_t rotl(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

// Linear probe from the home slot of `hash` to the slot holding `name` or the
// first free one.
std::uint32_t probe(const AttributeSlots& t, std::uint32_t hash, std::string_view name) {
  std::uint32_t mask = static_cast<std::uint32_t>(t.slots.size()) - 1;
  std::uint32_t i = hash & mask;
  while (t.slots[i] >= 0 && t.held[t.slots[i]].name != name) i = (i + 1) & mask;
  return i;
}

bool mustGrow(const AttributeSlots& t) {
  std::size_t slots = t.slots.size(), names = t.held.size();
  return slots * 2 < names * 3 || slots - names < 4;
}

// Doubles the table; the held names go in again in ascending order of their
// old slots.
void grow(AttributeSlots& t) {
  TRACE_PROC();
  std::vector<std::int32_t> old(t.slots.size() * 2, -1);
  old.swap(t.slots);
  t.used.clear();
  for (std::int32_t index : old) {
    if (index < 0) continue;
    std::uint32_t slot = probe(t, murmurHash3(t.held[index].name), t.held[index].name);
    t.slots[slot] = index;
    t.used.push_back(slot);
  }
}

}  // namespace

std::uint32_t murmurHash3(std::string_view bytes) {
  TRACE_PROC();
  const std::uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::uint32_t h = 0;
  std::size_t blocks = n / 4;
  for (std::size_t i = 0; i < blocks; ++i) {
    std::uint32_t k;
    std::memcpy(&k, data + 4 * i, 4);  // little-endian block, as on x86
    k *= c1;
    k = rotl(k, 15);
    k *= c2;
    h ^= k;
    h = rotl(h, 13);
    h = h * 5 + 0xe6546b64;
  }
  const unsigned char* tail = data + 4 * blocks;
  std::uint32_t k = 0;
  switch (n & 3) {
    case 3:
      k ^= std::uint32_t(tail[2]) << 16;
      [[fallthrough]];
    case 2:
      k ^= std::uint32_t(tail[1]) << 8;
      [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= c1;
      k = rotl(k, 15);
      k *= c2;
      h ^= k;
  }
  h ^= static_cast<std::uint32_t>(n);
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

void orderAttributes(std::vector<Attribute>& attributes, AttributeSlots& t) {
  TRACE_PROC();
  if (t.slots.size() != kInitialAttributeSlots) t.slots.assign(kInitialAttributeSlots, -1);
  t.held.clear();
  t.used.clear();
  for (const Attribute& a : attributes) {
    std::uint32_t hash = murmurHash3(a.name);
    std::uint32_t slot = probe(t, hash, a.name);
    if (t.slots[slot] >= 0) {
      t.held[t.slots[slot]].value = a.value;
      continue;
    }
    if (mustGrow(t)) {
      grow(t);
      slot = probe(t, hash, a.name);
    }
    t.slots[slot] = static_cast<std::int32_t>(t.held.size());
    t.held.push_back(a);
    t.used.push_back(slot);
  }
  std::sort(t.used.begin(), t.used.end());
  attributes.clear();
  for (std::uint32_t slot : t.used) {
    attributes.push_back(t.held[t.slots[slot]]);
    t.slots[slot] = -1;
  }
}

}  // namespace html
