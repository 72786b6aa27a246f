/*
 * Compares encodeUtf8() with a table of boundary code points and their exact bytes.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The first and last code point of each encoded length.
TEST(Utf8, EncodesEachLength) {
  // Zero needs the counted constructor, as a "\0" literal would become an empty string.
  const std::pair<std::uint32_t, std::string> cases[] = {
      {0x0, std::string(1, '\0')},   {0x7F, "\x7F"},           {0x80, "\xC2\x80"},       {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},       {0xFFFD, "\xEF\xBF\xBD"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& [cp, bytes] : cases) {
    char out[text::kMaxUtf8Length];
    // The returned length bounds the string, so out needs no terminator.
    EXPECT_EQ(std::string(out, text::encodeUtf8(cp, out)), bytes) << cp;
  }
}

}  // namespace
