#include "html/attribute_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "memory/keyed_hash.h"
#include "memory/open_addressing.h"
#include "report/call_trace.h"

namespace html {

namespace {

std::uint32_t rotl(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

bool isFree(std::int32_t index) { return index < 0; }

// Linear probe from the home slot of `hash` to the slot holding `name` or the
// first free one; only for tables that hold a few names.
std::uint32_t probe(const AttributeSlots& t, std::uint32_t hash, std::string_view name) {
  return static_cast<std::uint32_t>(memory::findSlot(t.slots.data(), t.slots.size(), hash, isFree,
                                                     [&](std::int32_t index) { return t.held[index].name == name; }));
}

// The first free slot at `slot` or after it, or the entry past the last slot
// when there is none; halves the path it walks.
std::uint32_t freeFrom(AttributeSlots& t, std::uint32_t slot) {
  std::vector<std::uint32_t>& next = t.nextFree;
  while (next[slot] != slot) {
    next[slot] = next[next[slot]];
    slot = next[slot];
  }
  return slot;
}

// Takes the slot a new name with `hash` goes to: its home slot or the next
// free one upward, wrapping to slot 0.
std::uint32_t takeSlot(AttributeSlots& t, std::uint32_t hash) {
  auto count = static_cast<std::uint32_t>(t.slots.size());
  std::uint32_t slot = freeFrom(t, hash & (count - 1));
  if (slot == count) slot = freeFrom(t, 0);
  t.nextFree[slot] = slot + 1;
  return slot;
}

void clearSlots(AttributeSlots& t, std::size_t count) {
  t.slots.assign(count, -1);
  t.nextFree.resize(count + 1);
  for (std::uint32_t i = 0; i <= count; ++i) t.nextFree[i] = i;
}

// Where `name` is in the keyed index, or the free entry where it would go.
std::uint32_t nameEntry(const AttributeSlots& t, std::string_view name) {
  return static_cast<std::uint32_t>(memory::findSlot(t.names.data(), t.names.size(), memory::keyedHash(name), isFree,
                                                     [&](std::int32_t index) { return t.held[index].name == name; }));
}

bool mustGrow(const AttributeSlots& t) {
  std::size_t slots = t.slots.size(), names = t.held.size();
  return slots * 2 < names * 3 || slots - names < 4;
}

// Doubles the table; the held names go in again in ascending order of their
// old slots.
void grow(AttributeSlots& t) {
  TRACE_PROC();
  std::vector<std::int32_t> old;
  old.swap(t.slots);
  clearSlots(t, old.size() * 2);
  t.used.clear();
  for (std::int32_t index : old) {
    if (index < 0) continue;
    std::uint32_t slot = takeSlot(t, murmurHash3(t.held[index].name));
    t.slots[slot] = index;
    t.used.push_back(slot);
  }
}

void hold(AttributeSlots& t, std::uint32_t slot, const Attribute& a) {
  t.slots[slot] = static_cast<std::int32_t>(t.held.size());
  t.held.push_back(a);
  t.used.push_back(slot);
}

// A tag with few attributes: the table never doubles and holds so few names
// that a probe passes only a few taken slots.
static_assert(kScannedAttributes * 3 <= kInitialAttributeSlots * 2 && kInitialAttributeSlots - kScannedAttributes >= 4);
void insertFew(AttributeSlots& t, const Attribute& a) {
  std::uint32_t slot = probe(t, murmurHash3(a.name), a.name);
  if (t.slots[slot] >= 0) t.held[t.slots[slot]].value = a.value;
  else hold(t, slot, a);
}

void insertMany(AttributeSlots& t, const Attribute& a) {
  std::uint32_t entry = nameEntry(t, a.name);
  if (t.names[entry] >= 0) {
    t.held[t.names[entry]].value = a.value;
    return;
  }
  if (mustGrow(t)) grow(t);
  t.names[entry] = static_cast<std::int32_t>(t.held.size());
  hold(t, takeSlot(t, murmurHash3(a.name)), a);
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
    case 3: k ^= std::uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= std::uint32_t(tail[1]) << 8; [[fallthrough]];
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
  // One attribute, the most common case, is in order as it is.
  if (attributes.size() <= 1) return;
  if (t.slots.size() != kInitialAttributeSlots) clearSlots(t, kInitialAttributeSlots);
  t.held.clear();
  t.used.clear();
  if (attributes.size() <= kScannedAttributes) {
    for (const Attribute& a : attributes) insertFew(t, a);
  } else {
    t.names.assign(std::bit_ceil(attributes.size() * 2), -1);
    for (const Attribute& a : attributes) insertMany(t, a);
  }
  std::sort(t.used.begin(), t.used.end());
  attributes.clear();
  for (std::uint32_t slot : t.used) {
    attributes.push_back(t.held[t.slots[slot]]);
    t.slots[slot] = -1;
    t.nextFree[slot] = slot;
  }
}

}  // namespace html
