// How the heap treats the large blocks of the run's trees.
#pragma once

namespace memory {

// From now on, blocks up to the largest mmap threshold come from the heap, and
// the heap keeps what is freed instead of handing it back to the system. The
// run frees the element tree before it builds the JSON tree, which then takes
// pages already touched instead of new ones. Set after the client is made,
// so that the start of the process keeps the allocator's own choices.
void keepFreedBlocks();

}  // namespace memory
