/*
 * Runs the character classes, lower-casing and hex values over all 256 bytes and compares them
 * with answers from <cctype> and std::stoi.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Every byte against the C library's classes in the C locale, which are ASCII only.
TEST(Ascii, ClassesOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    auto c = static_cast<unsigned char>(b);
    // The range test comes first, so bytes from 0x80 up are expected in no class whatever the
    // library says.
    bool cDigit = b < 0x80 && std::isdigit(b), cAlpha = b < 0x80 && std::isalpha(b);
    bool cHex = b < 0x80 && std::isxdigit(b), cUpper = b < 0x80 && std::isupper(b);
    EXPECT_EQ(text::isAsciiDigit(c), cDigit) << b;
    EXPECT_EQ(text::isAsciiAlpha(c), cAlpha) << b;
    EXPECT_EQ(text::isAsciiAlphanumeric(c), cDigit || cAlpha) << b;
    EXPECT_EQ(text::isAsciiUpper(c), cUpper) << b;
    EXPECT_EQ(text::isAsciiHexDigit(c), cHex) << b;
    EXPECT_EQ(text::asciiLower(static_cast<char>(c)), static_cast<char>(cUpper ? std::tolower(b) : b)) << b;
    // 'F' gives 15; 'G' is no hex digit and gives -1.
    int hex = cHex ? std::stoi(std::string(1, static_cast<char>(b)), nullptr, 16) : -1;
    EXPECT_EQ(text::hexDigitValue(c), hex) << b;
  }
}

}  // namespace
