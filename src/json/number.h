// Reading and conversion of a number token (-? digits* (. digits*)? ([eE] [+-]? digits*)?).
#pragma once

#include <cstdint>
#include <string_view>

#include "text/ascii.h"

namespace json {

enum class NumberForm : std::uint8_t {
  Int,    // no ".", "e" or "E", and within the signed 64-bit range
  Float,  // with ".", "e" or "E", and the whole token is a decimal floating number
  Text,   // neither: kept as its text
};

struct NumberValue {
  NumberForm form;
  std::int64_t integer;
  double number;  // correctly rounded; an infinity of its sign on overflow
};

// readNumber for any token: scans and converts it in one pass.
const char* readNumberToken(const char* first, const char* end, NumberValue& value);

// Reads the number token that begins at `first` (a '-' or a digit) and ends by
// `end`: sets `value` and returns the token's end. An integer of up to 18
// digits, the bulk of most documents, is read here.
inline const char* readNumber(const char* first, const char* end, NumberValue& value) {
  const char* p = first + (*first == '-' ? 1 : 0);
  const char* digits = p;
  std::uint64_t magnitude = 0;
  while (p != end && text::isAsciiDigit(static_cast<unsigned char>(*p))) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
    ++p;
  }
  bool plain = p == end || (*p != '.' && *p != 'e' && *p != 'E');
  // 1 to 18 digits stay below 10^18, inside the range.
  if (plain && static_cast<std::size_t>(p - digits) - 1 < 18) [[likely]] {
    value.form = NumberForm::Int;
    value.integer = static_cast<std::int64_t>(*first == '-' ? 0 - magnitude : magnitude);
    return p;
  }
  return readNumberToken(first, end, value);
}

}  // namespace json
