/*
 * Chains the blocks it gets from operator new newest first, so destruction and move assignment
 * free an arena in one walk of the list. allocateSlow runs when the inline bump does not fit, and
 * it repoints cursor and limit only for a regular block.
 */
#include "memory/arena.h"

#include <new>
#include <utility>

#include "memory/prefault.h"
#include "report/call_trace.h"

namespace memory {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// Block data starts this far into a block, so it is aligned like the block.
constexpr std::size_t kHeader = kAlign > sizeof(Arena::Block) ? kAlign : sizeof(Arena::Block);

void freeBlocks(Arena::Block* block) {
  TRACE_PROC();
  while (block != nullptr) {
    // Read before the delete, which ends the block's life.
    Arena::Block* next = block->next;
    ::operator delete(block);
    block = next;
  }
}

}  // namespace

// Nulling cursor and limit keeps the source usable: its next non-empty request finds no room and
// takes a new block.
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

void* allocateSlow(Arena& arena, std::size_t size) {
  TRACE_PROC();
  // With a blockSize of 65536, a request of 16384 bytes still opens a regular block, and one of
  // 16385 gets its own.
  bool own = size > arena.blockSize / 4;
  std::size_t capacity = own ? size : (arena.blockSize + kAlign - 1) & ~(kAlign - 1);
  auto* block = static_cast<Arena::Block*>(::operator new(kHeader + capacity));
  block->next = arena.blocks;
  arena.blocks = block;
  char* data = reinterpret_cast<char*>(block) + kHeader;
  if (!own) {
    // A regular block is carved to its end, all of it soon.
    if (capacity >= kPrefaultAtLeast) prefault(data, capacity);
    arena.cursor = data + size;
    arena.limit = data + capacity;
  }
  return data;
}

}  // namespace memory
