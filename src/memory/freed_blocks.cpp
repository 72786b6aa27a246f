/*
 * Fixes glibc's mmap threshold at 32 MiB and its trim threshold at 1 GiB.
 */
#include "memory/freed_blocks.h"

#include <malloc.h>

#include "report/call_trace.h"

namespace memory {

void keepFreedBlocks() {
  TRACE_PROC();
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace memory
