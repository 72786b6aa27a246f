// The attribute table of an element: the order in which its attributes are
// listed is the slot order of an open-addressing hash table that starts with
// 64 slots (MurmurHash3 x86 32-bit, seed 0; linear probing upward with wrap;
// doubling when 2 * slots < 3 * names or fewer than 4 slots are free, checked
// before each new name, re-inserting the held names in ascending slot order).
// A repeated name keeps its slot and takes the later value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "html/node.h"

namespace html {

inline constexpr std::uint32_t kInitialAttributeSlots = 64;

std::uint32_t murmurHash3(std::string_view bytes);

// Reusable working table; kept by the reader across tags so that ordering
// allocates nothing in the common case.
struct AttributeSlots {
  std::vector<std::int32_t> slots;  // index into `held`, -1 when free
  std::vector<Attribute> held;      // distinct attributes, in insertion order
  std::vector<std::uint32_t> used;  // occupied slot numbers
};

// Rewrites `attributes` (as written in one start tag, repeats included) into
// the table's listing: one entry per distinct name, in slot order.
void orderAttributes(std::vector<Attribute>& attributes, AttributeSlots& table);

}  // namespace html
