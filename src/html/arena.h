// Bulk storage for one element tree. Nodes, lower-cased tags, decoded texts and
// attribute arrays are carved from large blocks, so building allocates rarely
// and tearing a tree down frees a handful of blocks, whatever its shape.
#pragma once

#include <cstddef>
#include <string_view>

namespace html {

struct Arena {
  struct Block {
    Block* next;
  };

  Arena() = default;
  Arena(Arena&& other) noexcept;
  Arena& operator=(Arena&& other) noexcept;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  Block* blocks = nullptr;  // newest first
  char* cursor = nullptr;
  char* limit = nullptr;
  std::size_t blockSize = 64 * 1024;
};

// Uninitialised storage of `size` bytes aligned to `align` (a power of two
// not above alignof(std::max_align_t)).
void* arenaAllocate(Arena& arena, std::size_t size, std::size_t align);

// A copy of `text` that lives as long as the arena.
std::string_view arenaCopy(Arena& arena, std::string_view text);

template <class T>
T* arenaArray(Arena& arena, std::size_t count) {
  return static_cast<T*>(arenaAllocate(arena, sizeof(T) * count, alignof(T)));
}

}  // namespace html
