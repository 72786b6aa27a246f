#include "json/number.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "report/call_trace.h"
#include "text/ascii.h"

namespace json {

namespace {

NumberValue convertInteger(std::string_view token) {
  bool negative = !token.empty() && token[0] == '-';
  std::string_view digits = token.substr(negative ? 1 : 0);
  if (digits.empty()) return {NumberForm::Text, 0, 0};
  // Magnitude up to 2^63 (for the negative end of the range); leading zeros are free.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - d) / 10) return {NumberForm::Text, 0, 0};
    magnitude = magnitude * 10 + d;
  }
  std::int64_t value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return {NumberForm::Int, value, 0};
}

// strtod's result for a token outside the range of from_chars: an infinity of
// its sign, or 0 or a subnormal. Read in the C locale whatever the process's.
double convertOutOfRange(std::string_view token) {
  TRACE_PROC();
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string copy(token);
  return strtod_l(copy.c_str(), nullptr, cLocale);
}

NumberValue convertFloat(std::string_view token) {
  TRACE_PROC();
  // A decimal floating number needs a digit before the exponent, and digits
  // after an exponent mark.
  std::size_t i = token[0] == '-' ? 1 : 0;
  bool mantissaDigit = false;
  for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i)
    if (text::isAsciiDigit(token[i])) mantissaDigit = true;
  if (!mantissaDigit) return {NumberForm::Text, 0, 0};
  if (i < token.size()) {
    std::size_t exp = i + 1;
    if (exp < token.size() && (token[exp] == '+' || token[exp] == '-')) ++exp;
    if (exp == token.size()) return {NumberForm::Text, 0, 0};
  }
  double value = 0;
  const char* end = token.data() + token.size();
  std::from_chars_result r = std::from_chars(token.data(), end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) return {NumberForm::Float, 0, convertOutOfRange(token)};
  if (r.ec != std::errc{} || r.ptr != end) return {NumberForm::Text, 0, 0};
  return {NumberForm::Float, 0, value};
}

}  // namespace

NumberValue convertNumber(std::string_view token) {
  TRACE_PROC();
  for (char c : token)
    if (c == '.' || c == 'e' || c == 'E') return convertFloat(token);
  return convertInteger(token);
}

}  // namespace json
