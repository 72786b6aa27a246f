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

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a well-formed float token whose digits, read as one integer,
// are at most 2^53 and whose decimal point and exponent together scale it by
// at most 10^22 either way: then the integer and the power of ten are exact
// doubles, and the one multiplication or division rounds correctly. False for
// any other token.
bool convertExactly(std::string_view token, double& out) {
  std::size_t i = token[0] == '-' ? 1 : 0;
  const std::size_t n = token.size();
  std::uint64_t mantissa = 0;
  int digits = 0;
  int scale = 0;
  for (; i < n && text::isAsciiDigit(static_cast<unsigned char>(token[i])); ++i, ++digits)
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(token[i] - '0');
  if (i < n && token[i] == '.') {
    for (++i; i < n && text::isAsciiDigit(static_cast<unsigned char>(token[i])); ++i, ++digits, --scale)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(token[i] - '0');
  }
  // Up to 19 digits the integer has not wrapped.
  if (digits > 19 || mantissa > std::uint64_t{1} << 53) return false;
  if (i < n) {
    // An exponent mark, an optional sign and at least one digit.
    ++i;
    bool negativeExponent = token[i] == '-';
    if (token[i] == '+' || token[i] == '-') ++i;
    int exponent = 0;
    for (; i < n; ++i) {
      if (exponent > 10000) return false;
      exponent = exponent * 10 + (token[i] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (scale < -22 || scale > 22) return false;
  double value = static_cast<double>(mantissa);
  value = scale < 0 ? value / kExactPowersOfTen[-scale] : value * kExactPowersOfTen[scale];
  out = token[0] == '-' ? -value : value;
  return true;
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
  if (convertExactly(token, value)) return {NumberForm::Float, 0, value};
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

const char* readNumberToken(const char* first, const char* end, NumberValue& value) {
  TRACE_PROC();
  // Every digit run possibly empty.
  const char* p = first;
  auto digits = [&] {
    while (p != end && text::isAsciiDigit(*p)) ++p;
  };
  if (*p == '-') ++p;
  digits();
  if (p != end && *p == '.') {
    ++p;
    digits();
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    digits();
  }
  value = convertNumber(std::string_view(first, static_cast<std::size_t>(p - first)));
  return p;
}

}  // namespace json
