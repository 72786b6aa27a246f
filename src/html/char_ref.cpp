#include "html/char_ref.h"

#include <algorithm>
#include <cstdint>

#include "report/call_trace.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace html {

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; 0 marks the five
// holes, which keep their own code point.
constexpr std::uint16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

constexpr std::uint32_t kAboveUnicode = 0x110000;

std::uint32_t numericCodePoint(std::uint32_t value) {
  if (value == 0 || value >= kAboveUnicode || (value >= 0xD800 && value <= 0xDFFF)) return text::kReplacementCharacter;
  if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0) return kWindows1252[value - 0x80];
  return value;
}

// &#N; or &#xH; starting at page[at] == '&', page[at + 1] == '#'.
void decodeNumeric(std::string_view page, std::size_t at, DecodedReference& out) {
  TRACE_PROC();
  std::size_t pos = at + 2;
  bool hex = pos < page.size() && (page[pos] | 0x20) == 'x';
  if (hex) ++pos;
  std::size_t digitsStart = pos;
  // Saturates above the Unicode range, so any number of digits is read safely.
  std::uint32_t value = 0;
  for (; pos < page.size(); ++pos) {
    unsigned char c = page[pos];
    int digit = hex ? text::hexDigitValue(c) : (text::isAsciiDigit(c) ? c - '0' : -1);
    if (digit < 0) break;
    value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, kAboveUnicode);
  }
  if (pos == digitsStart) return;  // no digits: "&#" or "&#x" stays text
  if (pos < page.size() && page[pos] == ';') ++pos;
  out.length = pos - at;
  out.value = {out.utf8, text::encodeUtf8(numericCodePoint(value), out.utf8)};
}

// &name starting at page[at] == '&' followed by an ASCII letter or digit.
void decodeNamed(std::string_view page, std::size_t at, bool inAttribute, DecodedReference& out) {
  TRACE_PROC();
  std::size_t start = at + 1;
  std::size_t end = start;
  std::size_t cap = std::min(page.size(), start + kLongestNamedReference);
  while (end < cap && text::isAsciiAlphanumeric(page[end])) ++end;
  // A name with ';' can only match the whole run of letters and digits.
  if (end < page.size() && page[end] == ';') {
    if (const NamedReference* ref = findNamedReference(page.substr(start, end + 1 - start))) {
      out.length = end + 1 - at;
      out.value = ref->value;
      return;
    }
  }
  // Otherwise the longest legacy name (written without ';') that begins the run.
  for (std::size_t len = std::min(end - start, kLongestLegacyReference); len > 0; --len) {
    const NamedReference* ref = findNamedReference(page.substr(start, len));
    if (ref == nullptr) continue;
    std::size_t next = start + len;
    if (inAttribute && next < page.size() && (page[next] == '=' || text::isAsciiAlphanumeric(page[next]))) return;
    out.length = next - at;
    out.value = ref->value;
    return;
  }
}

}  // namespace

const NamedReference* findNamedReference(std::string_view name) {
  TRACE_PROC();
  // A page tends to write one reference over and over ("&amp;" in its URLs):
  // the entry found last is tried before the search.
  thread_local const NamedReference* foundLast = nullptr;
  if (foundLast != nullptr && foundLast->name == name) return foundLast;
  const NamedReference* end = kNamedReferences + kNamedReferenceCount;
  const NamedReference* it = std::lower_bound(
      kNamedReferences, end, name, [](const NamedReference& ref, std::string_view n) { return ref.name < n; });
  if (it == end || it->name != name) return nullptr;
  foundLast = it;
  return it;
}

void decodeReference(std::string_view page, std::size_t at, bool inAttribute, DecodedReference& out) {
  TRACE_PROC();
  out.length = 0;
  if (at + 1 >= page.size()) return;
  unsigned char next = page[at + 1];
  if (next == '#') decodeNumeric(page, at, out);
  else if (text::isAsciiAlphanumeric(next)) decodeNamed(page, at, inAttribute, out);
}

}  // namespace html
