#include "json/number.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdlib>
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

// A float token that has a mantissa digit and, after an exponent mark, an
// exponent digit: from_chars reads it correctly rounded, strtod where it leaves
// the range. Any other token is kept as text.
NumberValue convertFloat(std::string_view token) {
  TRACE_PROC();
  double value = 0;
  const char* end = token.data() + token.size();
  std::from_chars_result r = std::from_chars(token.data(), end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) return {NumberForm::Float, 0, convertOutOfRange(token)};
  if (r.ec != std::errc{} || r.ptr != end) return {NumberForm::Text, 0, 0};
  return {NumberForm::Float, 0, value};
}

}  // namespace

const char* readNumberToken(const char* first, const char* end, NumberValue& value) {
  TRACE_PROC();
  // -? digits* (. digits*)? ([eE] [+-]? digits*)? with every digit run possibly
  // empty. The digits of the mantissa are gathered as one integer, without its
  // leading zeros, and `scale` counts the digits after the point.
  const char* p = first;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits in `mantissa`; past 19 it has wrapped
  int scale = 0;
  bool mantissaDigit = false;
  auto mantissaDigits = [&](bool fraction) {
    for (; p != end && text::isAsciiDigit(static_cast<unsigned char>(*p)); ++p) {
      mantissaDigit = true;
      auto d = static_cast<std::uint64_t>(*p - '0');
      if (mantissa != 0 || d != 0) {
        mantissa = mantissa * 10 + d;
        ++significant;
      }
      if (fraction) --scale;
    }
  };
  mantissaDigits(false);
  bool isFloat = false;
  if (p != end && *p == '.') {
    isFloat = true;
    ++p;
    mantissaDigits(true);
  }
  bool exponentDigit = true;
  int exponent = 0;  // stops growing past 10^5, far beyond any double
  bool negativeExponent = false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    isFloat = true;
    ++p;
    if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    exponentDigit = false;
    for (; p != end && text::isAsciiDigit(static_cast<unsigned char>(*p)); ++p) {
      exponentDigit = true;
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
  }
  std::string_view token(first, static_cast<std::size_t>(p - first));
  if (!isFloat) {
    value = convertInteger(token);
    return p;
  }
  if (!mantissaDigit || !exponentDigit) {
    value = {NumberForm::Text, 0, 0};
    return p;
  }
  // A mantissa of at most 2^53 scaled by at most 10^22 either way: the integer
  // and the power of ten are exact doubles, and the one multiplication or
  // division rounds correctly.
  scale += negativeExponent ? -exponent : exponent;
  if (significant <= 19 && mantissa <= std::uint64_t{1} << 53 && scale >= -22 && scale <= 22) {
    double v = static_cast<double>(mantissa);
    v = scale < 0 ? v / kExactPowersOfTen[-scale] : v * kExactPowersOfTen[scale];
    value = {NumberForm::Float, 0, negative ? -v : v};
    return p;
  }
  value = convertFloat(token);
  return p;
}

}  // namespace json
