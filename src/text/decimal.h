// An integer in decimal, without allocating: a "-" before a negative value, no
// leading zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct Decimal {
  explicit Decimal(std::int64_t value);
  operator std::string_view() const { return {digits, length}; }
  char digits[24];
  std::size_t length;
};
