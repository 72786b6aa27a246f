/*
 * Hands out storage by moving a cursor through heap blocks, which are freed only together, when
 * the arena is destroyed or assigned over. A request that does not fit before the limit goes to
 * newBlock, which links its block into the list that freeBlocks walks. The head of that list is
 * the block the cursor points into, and both ways of linking keep it so.
 */
#include "html/arena.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "report/call_trace.h"

namespace html {

namespace {

// At least the strictest standard alignment, so the data behind the header suits any type the
// arena accepts.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(Arena::Block) ? alignof(std::max_align_t)
                                                                                  : sizeof(Arena::Block);

void freeBlocks(Arena::Block* block) {
  TRACE_PROC();
  while (block != nullptr) {
    Arena::Block* next = block->next;
    ::operator delete(block);
    block = next;
  }
}

// Starts a new block that can hold `size` bytes; requests larger than a
// quarter of a block get a block of their own, so little is wasted at the end
// of the current one.
char* newBlock(Arena& arena, std::size_t size) {
  TRACE_PROC();
  // With 64 KiB blocks, a request of 20,000 bytes exceeds 16,384 and gets its own block.
  bool own = size > arena.blockSize / 4;
  std::size_t capacity = own ? size : arena.blockSize;
  auto* block = static_cast<Arena::Block*>(::operator new(kHeader + capacity));
  char* data = reinterpret_cast<char*>(block) + kHeader;
  if (own && arena.blocks != nullptr) {
    // Keep the current block open for small requests.
    block->next = arena.blocks->next;
    arena.blocks->next = block;
    return data;
  }
  block->next = arena.blocks;
  arena.blocks = block;
  arena.cursor = data + size;
  arena.limit = data + capacity;
  return data;
}

}  // namespace

Arena::Arena(Arena&& other) noexcept
    : blocks(std::exchange(other.blocks, nullptr)),
      cursor(std::exchange(other.cursor, nullptr)),
      limit(std::exchange(other.limit, nullptr)),
      blockSize(other.blockSize) {}

Arena& Arena::operator=(Arena&& other) noexcept {
  if (this != &other) {
    freeBlocks(blocks);
    blocks = std::exchange(other.blocks, nullptr);
    cursor = std::exchange(other.cursor, nullptr);
    limit = std::exchange(other.limit, nullptr);
    blockSize = other.blockSize;
  }
  return *this;
}

Arena::~Arena() { freeBlocks(blocks); }

void* arenaAllocate(Arena& arena, std::size_t size, std::size_t align) {
  // Rounds up to the alignment: address 13 with `align` 8 gives 20 & ~7, which is 16.
  auto start = (reinterpret_cast<std::uintptr_t>(arena.cursor) + (align - 1)) & ~(std::uintptr_t(align) - 1);
  char* p = reinterpret_cast<char*>(start);
  // Rounding can carry `p` past the limit, so that is checked before the subtraction, whose
  // negative result would turn into a huge size.
  if (arena.cursor != nullptr && p <= arena.limit && size <= static_cast<std::size_t>(arena.limit - p)) {
    arena.cursor = p + size;
    return p;
  }
  return newBlock(arena, size);
}

std::string_view arenaCopy(Arena& arena, std::string_view text) {
  if (text.empty()) return {};
  char* p = static_cast<char*>(arenaAllocate(arena, text.size(), 1));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

}  // namespace html
