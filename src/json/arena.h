// Bump allocation of a tree's nodes, members and texts in large blocks that
// the tree owns; nothing is freed before the tree.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace json {

using Blocks = std::vector<std::unique_ptr<char[]>>;

struct Arena {
  Blocks* blocks = nullptr;   // where new blocks go
  std::size_t blockSize = 0;  // bytes of a regular block
  char* next = nullptr;
  char* limit = nullptr;
};

Arena makeArena(Blocks& blocks, std::size_t textSize);

// Takes a new block and allocates from it.
void* allocateSlow(Arena& arena, std::size_t bytes);

// `bytes` of uninitialised storage, aligned to 8.
inline void* allocate(Arena& arena, std::size_t bytes) {
  bytes = (bytes + 7) & ~std::size_t{7};
  if (static_cast<std::size_t>(arena.limit - arena.next) < bytes) [[unlikely]]
    return allocateSlow(arena, bytes);
  void* p = arena.next;
  arena.next += bytes;
  return p;
}

}  // namespace json
