#include "json/object_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Members that all carry one hash value are told apart by their names alone,
// wherever their run of slots wraps.
TEST(ObjectIndex, EqualHashesAreToldApartByName) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(i));
  names.push_back("");
  for (std::uint32_t hash : {0u, 0xffffffffu, 0x12345u}) {
    std::vector<json::Member> members;
    for (const std::string& n : names)
      members.push_back({n.data(), static_cast<std::uint32_t>(n.size()), hash, json::Node{}});
    auto count = static_cast<std::uint32_t>(members.size());
    std::vector<std::uint32_t> slots(json::indexSlots(count));
    json::fillIndex(members.data(), count, slots.data());
    for (std::uint32_t i = 0; i < count; ++i)
      EXPECT_EQ(json::probeIndex(members.data(), slots.data(), json::indexSlots(count), names[i], hash), i);
    EXPECT_EQ(json::probeIndex(members.data(), slots.data(), json::indexSlots(count), "n40", hash), -1);
    EXPECT_EQ(json::probeIndex(members.data(), slots.data(), json::indexSlots(count), "n1", hash ^ 1), -1);
  }
}

}  // namespace
