#include "html/char_ref.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What &#xHH; and &#NNN; give for 0x80 to 0x9F, in UTF-8: the Windows-1252
// character, or the code point itself at the five holes 81, 8D, 8F, 90, 9D.
const char* const kWindows1252Utf8[32] = {
    "\xE2\x82\xAC", "\xC2\x81",     "\xE2\x80\x9A", "\xC6\x92",      // 80-83
    "\xE2\x80\x9E", "\xE2\x80\xA6", "\xE2\x80\xA0", "\xE2\x80\xA1",  // 84-87
    "\xCB\x86",     "\xE2\x80\xB0", "\xC5\xA0",     "\xE2\x80\xB9",  // 88-8B
    "\xC5\x92",     "\xC2\x8D",     "\xC5\xBD",     "\xC2\x8F",      // 8C-8F
    "\xC2\x90",     "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9C",  // 90-93
    "\xE2\x80\x9D", "\xE2\x80\xA2", "\xE2\x80\x93", "\xE2\x80\x94",  // 94-97
    "\xCB\x9C",     "\xE2\x84\xA2", "\xC5\xA1",     "\xE2\x80\xBA",  // 98-9B
    "\xC5\x93",     "\xC2\x9D",     "\xC5\xBE",     "\xC5\xB8",      // 9C-9F
};

TEST(CharRef, NumericReferencesFrom0x80To0x9FMapThroughWindows1252) {
  for (int i = 0; i < 32; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "&#x%X;", 0x80 + i);
    for (const std::string& page : {std::string(hex), "&#" + std::to_string(0x80 + i) + ";"}) {
      html::DecodedReference r;
      html::decodeReference(page, 0, false, r);
      EXPECT_EQ(r.length, page.size()) << page;
      EXPECT_EQ(std::string(r.value), kWindows1252Utf8[i]) << page;
    }
  }
}

}  // namespace
