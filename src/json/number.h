// Conversion of a number token (-? digits* (. digits*)? ([eE] [+-]? digits*)?).
#pragma once

#include <cstdint>
#include <string_view>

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

NumberValue convertNumber(std::string_view token);

}  // namespace json
