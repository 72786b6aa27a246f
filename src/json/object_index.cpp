#include "json/object_index.h"

#include <bit>
#include <cstring>

#include "json/keyed_hash.h"
#include "report/call_trace.h"

namespace json {

std::uint32_t nameHash(std::string_view name) { return static_cast<std::uint32_t>(keyedHash(name)); }

std::uint32_t indexSlots(std::uint32_t count) { return std::bit_ceil(count * 2u); }

void fillIndex(const Member* members, std::uint32_t count, std::uint32_t* slots) {
  TRACE_PROC();
  std::uint32_t slotCount = indexSlots(count);
  std::uint32_t mask = slotCount - 1;
  std::memset(slots, 0, slotCount * sizeof *slots);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t s = members[i].hash & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = i + 1;
  }
}

std::int64_t probeIndex(const Member* members, const std::uint32_t* slots, std::uint32_t slotCount,
                        std::string_view name, std::uint32_t hash) {
  TRACE_PROC();
  std::uint32_t mask = slotCount - 1;
  for (std::uint32_t s = hash & mask; slots[s] != 0; s = (s + 1) & mask) {
    const Member& m = members[slots[s] - 1];
    if (m.hash == hash && memberName(m) == name) return slots[s] - 1;
  }
  return -1;
}

}  // namespace json
