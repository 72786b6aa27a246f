// Shared set-up of the fuzz targets: the trace goes to /dev/null, and inputs
// whose nesting would end the run with the call-depth stop (a documented
// ending, not a fault) are passed over before that code runs.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <cstddef>

#include "html/node.h"
#include "report/fatal.h"

inline void sendOutputToDevNull() {
  static bool done = false;
  if (done) return;
  done = true;
  installFatalHandlers();
  int fd = open("/dev/null", O_WRONLY);
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

// Depth of the deepest node below `node`, walked without recursion.
inline std::size_t elementDepth(const html::Node* node) {
  std::size_t depth = 0, deepest = 0;
  const html::Node* n = node;
  while (n != nullptr) {
    if (depth > deepest) deepest = depth;
    if (n->firstChild != nullptr) {
      n = n->firstChild;
      ++depth;
      continue;
    }
    while (n != node && n->nextSibling == nullptr) {
      n = n->parent;
      --depth;
    }
    if (n == node) break;
    n = n->nextSibling;
  }
  return deepest;
}

// Nesting levels that stay well inside the call-depth limit.
inline constexpr std::size_t kSafeDepth = 1500;
