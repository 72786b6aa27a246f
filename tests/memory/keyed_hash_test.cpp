#include "memory/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published SipHash-2-4 values for key 00 01 .. 0f and the messages
// 00 01 .. (length - 1); the 1-3 form shares every step but the round counts.
TEST(KeyedHash, SipHashReferenceValues) {
  const memory::HashKey key{0x0706050403020100u, 0x0f0e0d0c0b0a0908u};
  const std::pair<std::size_t, std::uint64_t> cases[] = {{0, 0x726fdb47dd0e0e31u},
                                                         {1, 0x74f839c593dc67fdu},
                                                         {7, 0xab0200f58b01d137u},
                                                         {8, 0x93f5f5799a932462u},
                                                         {15, 0xa129ca6149be45e5u}};
  for (auto [length, value] : cases) {
    std::string message;
    for (std::size_t i = 0; i < length; ++i) message.push_back(static_cast<char>(i));
    EXPECT_EQ(memory::sipHash24(key, message), value) << length;
  }
}

}  // namespace
