// The attribute table of an element: the order in which its attributes are
// listed is the slot order of an open-addressing hash table that starts with
// 64 slots (MurmurHash3 x86 32-bit, seed 0; linear probing upward with wrap;
// doubling when 2 * slots < 3 * names or fewer than 4 slots are free, checked
// before each new name, re-inserting the held names in ascending slot order).
// A repeated name keeps its slot and takes the later value.
//
// Page authors can pick names that share a home slot, so a table with more
// than a few names never walks a run of taken slots: the next free slot comes
// from a disjoint-set forest over the slots, and a repeated name is found
// through a keyed hash of names.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "html/node.h"

namespace html {

inline constexpr std::uint32_t kInitialAttributeSlots = 64;

// Tags with more attributes than this take free slots from the forest and
// find repeated names through the keyed index; smaller ones probe slot by slot.
inline constexpr std::size_t kScannedAttributes = 8;

std::uint32_t murmurHash3(std::string_view bytes);

// Reusable working table; kept by the reader across tags so that ordering
// allocates nothing in the common case.
struct AttributeSlots {
  std::vector<std::int32_t> slots;  // index into `held`, -1 when free
  // One entry per slot and one past the last, which is never taken: a free
  // slot holds itself, a taken one a later slot with no free slot between.
  std::vector<std::uint32_t> nextFree;
  std::vector<Attribute> held;      // distinct attributes, in insertion order
  std::vector<std::uint32_t> used;  // occupied slot numbers
  std::vector<std::int32_t> names;  // index into `held` by keyed name hash, -1 when free
};

// Rewrites `attributes` (as written in one start tag, repeats included) into
// the table's listing: one entry per distinct name, in slot order.
void orderAttributes(std::vector<Attribute>& attributes, AttributeSlots& table);

}  // namespace html
