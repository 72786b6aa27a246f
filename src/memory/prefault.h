// Backing memory with pages ahead of its first use.
#pragma once

#include <cstddef>

namespace memory {

// Asks the system to back the pages of [begin, begin + size) that it has not
// backed yet, now, in a call per run of them, as writing them would: that
// costs much less than taking their page faults one by one. The bytes are
// left as they are. Only a hint: where the system does not do it, the pages
// come on first use as before.
void prefault(void* begin, std::size_t size);

// Storage below this size is left to come page by page.
inline constexpr std::size_t kPrefaultAtLeast = 64 * 1024;

}  // namespace memory
