// UTF-8 encoding of code points.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

// U+FFFD REPLACEMENT CHARACTER, which stands for what cannot be decoded.
inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Longest UTF-8 encoding of one code point.
inline constexpr std::size_t kMaxUtf8Length = 4;

// Writes the UTF-8 bytes of `cp` (at most 0x10FFFF) to `out`, which has room
// for kMaxUtf8Length bytes; returns how many it wrote.
constexpr std::size_t encodeUtf8(std::uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace text
