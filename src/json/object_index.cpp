/*
 * Builds and probes the name table of a large object: fillIndex places member positions by
 * nameHash, and probeIndex finds them again only with the same hash and slot count.
 */
#include "json/object_index.h"

#include <bit>
#include <cstring>

#include "memory/keyed_hash.h"
#include "report/call_trace.h"

namespace json {

std::uint32_t nameHash(std::string_view name) { return static_cast<std::uint32_t>(memory::keyedHash(name)); }

// 17 members give 34, rounded up to 64 slots; at least half stay free, so the probe for an absent
// name ends.
std::uint32_t indexSlots(std::uint32_t count) { return std::bit_ceil(count * 2u); }

void fillIndex(const Member* members, std::uint32_t count, std::uint32_t* slots) {
  TRACE_PROC();
  std::uint32_t slotCount = indexSlots(count);
  std::memset(slots, 0, slotCount * sizeof *slots);
  // The names are distinct: each goes to the first free slot of its probe.
  for (std::uint32_t i = 0; i < count; ++i)
    slots[memory::findSlot(
        slots, slotCount, nameHash(memberName(members[i])), [](std::uint32_t slot) { return slot == 0; },
        [](std::uint32_t) { return false; })] = i + 1;
}

// A slot holding 1 gives position 0; a free slot gives -1.
std::int64_t probeIndex(const Member* members, const std::uint32_t* slots, std::uint32_t slotCount,
                        std::string_view name, std::uint32_t hash) {
  TRACE_PROC();
  std::uint32_t slot = slots[findNameSlot(members, slots, slotCount, name, hash)];
  return slot != 0 ? std::int64_t{slot} - 1 : -1;
}

}  // namespace json
