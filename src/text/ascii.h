// ASCII byte classes and case folding. Bytes from 0x80 up belong to no class
// and are never folded: text is bytes, in no particular encoding.
#pragma once

namespace text {

constexpr bool isAsciiDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }
constexpr bool isAsciiAlpha(unsigned char c) { return static_cast<unsigned>((c | 0x20) - 'a') < 26u; }
constexpr bool isAsciiAlphanumeric(unsigned char c) { return isAsciiDigit(c) || isAsciiAlpha(c); }
constexpr bool isAsciiUpper(unsigned char c) { return static_cast<unsigned>(c - 'A') < 26u; }

constexpr char asciiLower(char c) {
  return isAsciiUpper(static_cast<unsigned char>(c)) ? static_cast<char>(c | 0x20) : c;
}

// The value of a hexadecimal digit (either case), or -1 for any other byte.
constexpr int hexDigitValue(unsigned char c) {
  if (isAsciiDigit(c)) return c - '0';
  unsigned char lower = c | 0x20;
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

constexpr bool isAsciiHexDigit(unsigned char c) { return hexDigitValue(c) >= 0; }

// The hexadecimal digits by value, upper case, for writing.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace text
