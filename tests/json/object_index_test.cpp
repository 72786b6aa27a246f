#include "json/object_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names that all probe from one hash value are told apart by their names
// alone, wherever their run of slots wraps.
TEST(ObjectIndex, EqualHashesAreToldApartByName) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(i));
  names.push_back("");
  std::vector<json::Member> members(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    members[i].name = names[i].data();
    members[i].value.nameSize = static_cast<std::uint32_t>(names[i].size()) & json::kLongName;
  }
  auto count = static_cast<std::uint32_t>(members.size());
  const std::uint32_t slotCount = json::indexSlots(count);
  for (std::uint32_t hash : {0u, 0xffffffffu, 0x12345u}) {
    std::vector<std::uint32_t> slots(slotCount);
    for (std::uint32_t i = 0; i < count; ++i)
      slots[json::findNameSlot(members.data(), slots.data(), slotCount, names[i], hash)] = i + 1;
    for (std::uint32_t i = 0; i < count; ++i)
      EXPECT_EQ(json::probeIndex(members.data(), slots.data(), slotCount, names[i], hash), i);
    EXPECT_EQ(json::probeIndex(members.data(), slots.data(), slotCount, "n40", hash), -1);
  }
  // The index the reader fills finds every member by its name's own hash.
  std::vector<std::uint32_t> slots(slotCount);
  json::fillIndex(members.data(), count, slots.data());
  for (std::uint32_t i = 0; i < count; ++i)
    EXPECT_EQ(json::probeIndex(members.data(), slots.data(), slotCount, names[i], json::nameHash(names[i])), i);
  EXPECT_EQ(json::probeIndex(members.data(), slots.data(), slotCount, "n40", json::nameHash("n40")), -1);
}

}  // namespace
