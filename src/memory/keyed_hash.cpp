#include "memory/keyed_hash.h"

#include <sys/random.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace memory {

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;
};

inline void sipRound(SipState& s) {
  s.v0 += s.v1;
  s.v1 = std::rotl(s.v1, 13);
  s.v1 ^= s.v0;
  s.v0 = std::rotl(s.v0, 32);
  s.v2 += s.v3;
  s.v3 = std::rotl(s.v3, 16);
  s.v3 ^= s.v2;
  s.v0 += s.v3;
  s.v3 = std::rotl(s.v3, 21);
  s.v3 ^= s.v0;
  s.v2 += s.v1;
  s.v1 = std::rotl(s.v1, 17);
  s.v1 ^= s.v2;
  s.v2 = std::rotl(s.v2, 32);
}

std::uint64_t load32(const unsigned char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The `n` (< 8) bytes at `p` as a little-endian word, read in at most two
// loads that may overlap; `after8` says that the 8 bytes before `p + n` exist.
std::uint64_t tailWord(const unsigned char* p, std::size_t n, bool after8) {
  if (n == 0) return 0;
  if (after8) {
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    return w >> (64 - 8 * n);
  }
  if (n >= 4) return load32(p) | load32(p + n - 4) << (8 * (n - 4));
  auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(p[i]) << (8 * i); };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

template <int CompressionRounds, int FinalRounds>
std::uint64_t sipHash(const HashKey& key, std::string_view bytes) {
  SipState s{key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du, key.k0 ^ 0x6c7967656e657261u,
             key.k1 ^ 0x7465646279746573u};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  auto absorb = [&s](std::uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < CompressionRounds; ++i) sipRound(s);
    s.v0 ^= m;
  };
  const unsigned char* end = p + (n & ~std::size_t{7});
  for (; p != end; p += 8) {
    std::uint64_t m;
    std::memcpy(&m, p, 8);
    absorb(m);
  }
  // The last word: the remaining bytes, and the length's low byte on top.
  absorb(tailWord(p, n & 7, n >= 8) | static_cast<std::uint64_t>(n) << 56);
  s.v2 ^= 0xff;
  for (int i = 0; i < FinalRounds; ++i) sipRound(s);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

HashKey randomKey() {
  HashKey key;
  auto* out = reinterpret_cast<unsigned char*>(&key);
  std::size_t got = 0;
  while (got < sizeof key) {
    ssize_t n = getrandom(out + got, sizeof key - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No kernel random source (a kernel older than getrandom): the clock
      // and where the loader put this process are the best at hand.
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      key.k0 ^= static_cast<std::uint64_t>(now.tv_nsec) ^ reinterpret_cast<std::uintptr_t>(&key);
      key.k1 ^= static_cast<std::uint64_t>(now.tv_sec) ^ reinterpret_cast<std::uintptr_t>(&randomKey);
      break;
    }
  }
  return key;
}

}  // namespace

std::uint64_t sipHash13(const HashKey& key, std::string_view bytes) { return sipHash<1, 3>(key, bytes); }
std::uint64_t sipHash24(const HashKey& key, std::string_view bytes) { return sipHash<2, 4>(key, bytes); }

std::uint64_t keyedHash(std::string_view bytes) {
  static const HashKey key = randomKey();
  return sipHash13(key, bytes);
}

}  // namespace memory
