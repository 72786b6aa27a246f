// A tree whose nodes all live in one arena: the root and that arena, moved
// together, so that a moved-from tree holds nothing. Tearing it down frees the
// arena's blocks in one sweep, without walking the nodes.
#pragma once

#include <utility>

#include "memory/arena.h"

namespace memory {

template <class Node>
struct ArenaTree {
  ArenaTree() = default;
  ArenaTree(ArenaTree&& other) noexcept : root(std::exchange(other.root, nullptr)), storage(std::move(other.storage)) {}
  ArenaTree& operator=(ArenaTree&& other) noexcept {
    root = std::exchange(other.root, nullptr);
    storage = std::move(other.storage);
    return *this;
  }

  const Node* root = nullptr;
  Arena storage;
};

}  // namespace memory
