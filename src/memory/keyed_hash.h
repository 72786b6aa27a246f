// Keyed hash of byte strings for tables indexed by names that come from
// outside: SipHash-1-3 under a key drawn once per process from the kernel's
// random source, so that a page cannot be built to make the names collide.
// A table must still compare names in full: different names may share a hash.
#pragma once

#include <cstdint>
#include <string_view>

namespace memory {

struct HashKey {
  std::uint64_t k0 = 0, k1 = 0;
};

// SipHash with 1 compression and 3 finalization rounds, and the original
// 2-4 form, which has published reference values. Words are loaded in the
// machine's byte order, so the values match the reference on little-endian ones.
std::uint64_t sipHash13(const HashKey& key, std::string_view bytes);
std::uint64_t sipHash24(const HashKey& key, std::string_view bytes);

// sipHash13 under this process's key.
std::uint64_t keyedHash(std::string_view bytes);

}  // namespace memory
