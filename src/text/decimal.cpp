/*
 * Formats with std::to_chars; an int64_t needs at most 20 of the 24 bytes.
 */
#include "text/decimal.h"

#include <charconv>

Decimal::Decimal(std::int64_t value) {
  length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}
