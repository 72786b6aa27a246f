#include "json/arena.h"

#include <algorithm>

#include "report/call_trace.h"

namespace json {

Arena makeArena(Blocks& blocks, std::size_t textSize) {
  TRACE_PROC();
  // A tree takes about twice its text; blocks of a sixteenth of the text keep
  // the unused tail of the last block small without taking many blocks.
  return Arena{&blocks, std::clamp<std::size_t>(textSize / 16, 4096, 256 * 1024), nullptr, nullptr};
}

void* allocateSlow(Arena& arena, std::size_t bytes) {
  TRACE_PROC();
  if (bytes > arena.blockSize / 4) {
    // A block of its own, so that the current block's free space stays usable.
    arena.blocks->emplace_back(new char[bytes]);
    return arena.blocks->back().get();
  }
  arena.blocks->emplace_back(new char[arena.blockSize]);
  arena.next = arena.blocks->back().get() + bytes;
  arena.limit = arena.blocks->back().get() + arena.blockSize;
  return arena.blocks->back().get();
}

}  // namespace json
