/*
 * Checks quotedText on whole strings and byte by byte, then holds quotedUnchanged to its result.
 */
#include "output/quoted_text.h"

#include <gtest/gtest.h>

namespace {

// Control bytes without a short escape become \x and two upper-case digits, while the sampled
// bytes from 0x80 up pass unchanged.
TEST(QuotedText, EveryByteClass) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", "\"\""},
      {"plain text ~!", "\"plain text ~!\""},
      {"\"", "\"\\\"\""},
      {"'", "\"\\'\""},
      {"\\", "\"\\\\\""},
      {"\a\b\t\n\v\f\r\x1B", "\"\\a\\b\\t\\n\\v\\f\\r\\e\""},
      {std::string("\0", 1), "\"\\x00\""},
      {"\x01\x06\x0E\x1A\x1F\x7F", "\"\\x01\\x06\\x0E\\x1A\\x1F\\x7F\""},
      {"\x80\xC3\xA9\xFF", "\"\x80\xC3\xA9\xFF\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedText(c.in), c.out) << c.in;
}

TEST(QuotedText, AllBytesFromSpaceToTildeButThreeUnchanged) {
  for (int c = 0x20; c < 0x7F; ++c) {
    if (c == '"' || c == '\'' || c == '\\') continue;
    EXPECT_EQ(quotedText(std::string(1, static_cast<char>(c))), std::string("\"") + static_cast<char>(c) + "\"");
  }
}

// For a newline the quoted form has 4 bytes, not 3, so quotedUnchanged must be false.
TEST(QuotedText, UnchangedExactlyWhenQuotingAddsOnlyTheQuotes) {
  for (int c = 0; c < 256; ++c) {
    std::string text(1, static_cast<char>(c));
    EXPECT_EQ(quotedUnchanged(text), quotedText(text) == "\"" + text + "\"") << c;
  }
}

}  // namespace
