// Open addressing with linear probing: the one probe loop of the tables that
// find a key by its hash. The table is `slotCount` slots (a power of two) with
// at least one free slot; a key's probe starts at its hash's home slot and
// goes upward, wrapping to slot 0.
#pragma once

#include <cstddef>

namespace memory {

// The slot that holds the key, or the free slot where the key's probe ends
// (where the key goes). `isFree(slot)` tells a free slot; `holdsKey(slot)`,
// asked only of taken ones, tells the key's.
template <class Slot, class IsFree, class HoldsKey>
inline std::size_t findSlot(const Slot* slots, std::size_t slotCount, std::size_t hash, IsFree isFree,
                            HoldsKey holdsKey) {
  const std::size_t mask = slotCount - 1;
  std::size_t s = hash & mask;
  while (!isFree(slots[s]) && !holdsKey(slots[s])) s = (s + 1) & mask;
  return s;
}

}  // namespace memory
