// Name index of a large object: an open-addressing table of member positions
// stored right after the object's members, so that a member is found by its
// name without a scan. Small objects carry no index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/node.h"
#include "memory/open_addressing.h"

namespace json {

// Objects with more members than this carry an index.
inline constexpr std::uint32_t kIndexedAbove = 16;

// The keyed hash of a name (memory/keyed_hash.h), cut to 32 bits: a page cannot
// choose names that crowd into one run of slots.
std::uint32_t nameHash(std::string_view name);

// Slots of the index of an object with `count` members: a power of two, at least 2 * count.
std::uint32_t indexSlots(std::uint32_t count);

// Fills `slots` (indexSlots(count) of them) for members with distinct names.
// A slot holds a member's position + 1, or 0 when empty.
void fillIndex(const Member* members, std::uint32_t count, std::uint32_t* slots);

// The slot of `slots` (slotCount of them) that lists the member named `name`
// (with hash `hash`), or the free slot where its probe ends.
inline std::size_t findNameSlot(const Member* members, const std::uint32_t* slots, std::uint32_t slotCount,
                                std::string_view name, std::uint32_t hash) {
  return memory::findSlot(
      slots, slotCount, hash, [](std::uint32_t slot) { return slot == 0; },
      [&](std::uint32_t slot) {
        return memberName(members[slot - 1]) == name;
      });
}

// Position of the member named `name` (with hash `hash`) among the first `count`
// members listed in `slots`, or -1.
std::int64_t probeIndex(const Member* members, const std::uint32_t* slots, std::uint32_t slotCount,
                        std::string_view name, std::uint32_t hash);

}  // namespace json
