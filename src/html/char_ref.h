// Character references (&name; &#N; &#xH;), decoded to UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/utf8.h"

namespace html {

struct NamedReference {
  std::string_view name;   // without '&'; most end in ';', the legacy ones also appear without
  std::string_view value;  // UTF-8
};

// Generated table (char_ref_table.cpp), sorted by name.
extern const NamedReference kNamedReferences[];
extern const std::size_t kNamedReferenceCount;
extern const std::size_t kLongestNamedReference;
extern const std::size_t kLongestLegacyReference;

struct DecodedReference {
  std::size_t length = 0;  // page bytes taken, '&' included; 0: not decoded, the '&' is text
  std::string_view value;  // the decoded bytes; for a numeric reference they lie in utf8
  char utf8[text::kMaxUtf8Length];
};

// Decodes the reference that starts at the '&' at page[at]. In an attribute
// value a named reference without ';' followed by '=' or an ASCII letter or
// digit is not decoded. Numeric references never fail: 0, surrogates and
// values above 0x10FFFF (however many digits) give U+FFFD, and 0x80 to 0x9F
// map through Windows-1252.
// The result's value may point into the result itself: do not copy it.
void decodeReference(std::string_view page, std::size_t at, bool inAttribute, DecodedReference& out);

// The entry of exactly this name, or null.
const NamedReference* findNamedReference(std::string_view name);

}  // namespace html
