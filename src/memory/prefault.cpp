#include "memory/prefault.h"

#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>

#include "report/call_trace.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace memory {

namespace {

// A failure (an older system, or no memory left) leaves the pages to come on
// first use, as without the call.
void backPages(std::uintptr_t first, std::uintptr_t end) {
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

void prefault(void* begin, std::size_t size) {
  TRACE_PROC();
  if (size == 0) return;
  static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(kPage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(begin) + size + kPage - 1) & ~(kPage - 1);
  // Backing a page that is already there costs about as much as its fault
  // would have: only the runs of pages that are not there yet are backed.
  // Which pages are there is asked a chunk at a time.
  constexpr std::size_t kChunkPages = 256;
  unsigned char present[kChunkPages];
  while (first < end) {
    std::size_t pages = std::min<std::uintptr_t>(kChunkPages, (end - first) / kPage);
    if (mincore(reinterpret_cast<void*>(first), pages * kPage, present) != 0) {
      backPages(first, end);
      return;
    }
    std::size_t i = 0;
    while (i < pages) {
      if (present[i] & 1) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < pages && !(present[j] & 1)) ++j;
      backPages(first + i * kPage, first + j * kPage);
      i = j;
    }
    first += pages * kPage;
  }
}

}  // namespace memory
