#include "memory/freed_blocks.h"

#include <malloc.h>

namespace memory {

void keepFreedBlocks() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace memory
