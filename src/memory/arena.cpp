#include "memory/arena.h"

#include <new>
#include <sys/mman.h>
#include <utility>

#include "report/call_trace.h"

namespace memory {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// Block data starts this far into a block, so it is aligned like the block.
constexpr std::size_t kHeader = kAlign > sizeof(Arena::Block) ? kAlign : sizeof(Arena::Block);

void freeBlocks(Arena::Block* block) {
  TRACE_PROC();
  while (block != nullptr) {
    Arena::Block* next = block->next;
    if (block->mapped != 0) munmap(block, block->mapped);
    else ::operator delete(block);
    block = next;
  }
}

// A block of `bytes` (a multiple of kHugePage) aligned to a huge page and
// advised to be backed by huge pages, or nullptr when it cannot be mapped.
Arena::Block* mapHugeBlock(std::size_t bytes) {
  TRACE_PROC();
  // Map a huge page more than needed and keep the aligned part.
  void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(raw);
  std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned != start) munmap(raw, aligned - start);
  if (std::size_t tail = start + kHugePage - aligned) munmap(reinterpret_cast<char*>(aligned + bytes), tail);
  auto* block = reinterpret_cast<Arena::Block*>(aligned);
  madvise(block, bytes, MADV_HUGEPAGE);
  block->mapped = bytes;
  return block;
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

void* allocateSlow(Arena& arena, std::size_t size) {
  TRACE_PROC();
  bool own = size > arena.blockSize / 4;
  std::size_t capacity = own ? size : (arena.blockSize + kAlign - 1) & ~(kAlign - 1);
  Arena::Block* block = nullptr;
  if (capacity >= kHugePage && capacity <= SIZE_MAX / 2) {
    std::size_t bytes = (kHeader + capacity + kHugePage - 1) & ~(kHugePage - 1);
    block = mapHugeBlock(bytes);
    if (block != nullptr) capacity = bytes - kHeader;
  }
  if (block == nullptr) {
    block = static_cast<Arena::Block*>(::operator new(kHeader + capacity));
    block->mapped = 0;
  }
  block->next = arena.blocks;
  arena.blocks = block;
  char* data = reinterpret_cast<char*>(block) + kHeader;
  if (!own) {
    arena.cursor = data + size;
    arena.limit = data + capacity;
  }
  return data;
}

}  // namespace memory
