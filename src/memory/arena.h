// Bump allocation for data that lives and dies together, such as a parsed
// tree: storage is carved from large blocks, so allocating is mostly a pointer
// bump, and teardown frees the blocks in one sweep without looking at what
// they hold. Nothing is freed on its own before the arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace memory {

struct Arena {
  struct Block {
    Block* next;
  };

  explicit Arena(std::size_t regularBlockSize = 64 * 1024) : blockSize(regularBlockSize) {}
  Arena(Arena&& other) noexcept;
  Arena& operator=(Arena&& other) noexcept;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  Block* blocks = nullptr;  // every block taken, newest first
  char* cursor = nullptr;   // the free part of the block being carved; its end is
  char* limit = nullptr;    // aligned to alignof(std::max_align_t)
  std::size_t blockSize;    // bytes of a regular block
};

// Takes a new block for a request the current one cannot hold. A request
// larger than a quarter of a block gets a block of its own, and the current
// block stays open for small requests, so little is wasted at its end.
void* allocateSlow(Arena& arena, std::size_t size);

// Uninitialised storage of `size` bytes aligned to `align` (a power of two not
// above alignof(std::max_align_t)). A size of 0 may give any pointer, null too.
inline void* allocate(Arena& arena, std::size_t size, std::size_t align) {
  std::size_t pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(arena.cursor)) & (align - 1);
  // The end of the block is aligned, so the padding always fits.
  if (size <= static_cast<std::size_t>(arena.limit - arena.cursor) - pad) [[likely]] {
    char* p = arena.cursor + pad;
    arena.cursor = p + size;
    return p;
  }
  return allocateSlow(arena, size);
}

template <class T>
T* allocateArray(Arena& arena, std::size_t count) {
  return static_cast<T*>(allocate(arena, sizeof(T) * count, alignof(T)));
}

// A copy of `text` that lives as long as the arena; empty (with a null data
// pointer) when `text` is empty.
inline std::string_view copyText(Arena& arena, std::string_view text) {
  if (text.empty()) return {};
  char* p = static_cast<char*>(allocate(arena, text.size(), 1));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

}  // namespace memory
