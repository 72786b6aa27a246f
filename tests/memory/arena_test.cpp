#include "memory/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

bool alignedTo(const void* p, std::size_t align) { return reinterpret_cast<std::uintptr_t>(p) % align == 0; }

// Requests of mixed sizes and alignments come back aligned, inside one block
// while they fit, and without overlapping.
TEST(Arena, AlignsAndPacksRequests) {
  memory::Arena arena(4096);
  char* a = static_cast<char*>(memory::allocate(arena, 3, 1));
  auto* b = memory::allocateArray<std::uint64_t>(arena, 2);
  char* c = static_cast<char*>(memory::allocate(arena, 1, 1));
  void* d = memory::allocate(arena, 32, alignof(std::max_align_t));
  EXPECT_EQ(reinterpret_cast<char*>(b), a + 8);
  EXPECT_EQ(c, reinterpret_cast<char*>(b + 2));
  EXPECT_TRUE(alignedTo(d, alignof(std::max_align_t)));
  EXPECT_GT(static_cast<char*>(d), c);
  EXPECT_LE(static_cast<char*>(d), c + alignof(std::max_align_t));
}

// A request that does not fit and is above a quarter of a block gets a block
// of its own, and small requests go on in the block that was being carved.
TEST(Arena, LargeRequestLeavesCurrentBlockOpen) {
  memory::Arena arena(4096);
  char* small = static_cast<char*>(memory::allocate(arena, 1024, 8));
  memory::allocate(arena, 1024, 8);
  memory::allocate(arena, 1024, 8);
  char* large = static_cast<char*>(memory::allocate(arena, 1025, 8));
  char* next = static_cast<char*>(memory::allocate(arena, 16, 8));
  EXPECT_EQ(next, small + 3072);
  EXPECT_TRUE(large + 1025 <= small || large >= small + 4096);
  // A small request that does not fit starts a new block.
  char* fresh = static_cast<char*>(memory::allocate(arena, 1024, 8));
  EXPECT_TRUE(fresh + 1024 <= small || fresh >= small + 4096);
  EXPECT_EQ(memory::allocate(arena, 8, 8), fresh + 1024);
  // A first request that is large leaves no block being carved.
  memory::Arena empty(4096);
  memory::allocate(empty, 5000, 1);
  EXPECT_EQ(empty.cursor, nullptr);
  EXPECT_TRUE(alignedTo(memory::allocate(empty, 8, 8), alignof(std::max_align_t)));
}

// Blocks of a huge page or more start on a huge-page boundary and fill whole
// huge pages; the regular and the own-block paths both take them, and every
// byte handed out stays usable until the arena goes.
// Filling many blocks, through every path, then moving the storage to another
// arena: the moved-from one holds nothing, the texts stay readable.
TEST(Arena, MoveHandsOverBlocks) {
  memory::Arena arena(4096);
  std::string_view texts[200];
  for (int i = 0; i < 200; ++i) texts[i] = memory::copyText(arena, std::string(i * 13 % 1500 + 1, char('a' + i % 26)));
  memory::Arena other;
  other = std::move(arena);
  EXPECT_EQ(arena.blocks, nullptr);
  EXPECT_EQ(arena.cursor, nullptr);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(texts[i], std::string(i * 13 % 1500 + 1, char('a' + i % 26))) << i;
  EXPECT_EQ(memory::copyText(other, {}).data(), nullptr);
}

}  // namespace
