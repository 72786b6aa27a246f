/*
 * Checks the JSON writer against fixed tables: first the string and float rules alone, through
 * appendJsonString and appendFloat, then whole documents that readJson turns into trees. Each
 * tree's text is taken two ways, as one string from compactText and as parts from emitCompact, and
 * both must agree. The parts gather in the global emitted, which emittedText clears before each
 * use.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/reader.h"

namespace {

std::string jsonString(const std::string& bytes) {
  std::string out;
  json::appendJsonString(out, bytes);
  return out;
}

std::string floatText(double v) {
  std::string out;
  json::appendFloat(out, v);
  return out;
}

TEST(JsonWriter, StringRuleForEveryByte) {
  const char* hex = "0123456789ABCDEF";
  // An int counter lets the loop reach 256 and end; an 8-bit one would wrap before that.
  for (int c = 0; c < 256; ++c) {
    std::string expected;
    switch (c) {
      case 0x08: expected = "\\b"; break;
      case 0x09: expected = "\\t"; break;
      case 0x0A: expected = "\\n"; break;
      case 0x0B: expected = "\\u000b"; break;
      case 0x0C: expected = "\\f"; break;
      case 0x0D: expected = "\\r"; break;
      case '"': expected = "\\\""; break;
      case '\\': expected = "\\\\"; break;
      default:
        if (c < 0x20) expected = std::string("\\u00") + hex[c >> 4] + hex[c & 0xF];
        else expected = std::string(1, static_cast<char>(c));
    }
    EXPECT_EQ(jsonString(std::string(1, static_cast<char>(c))), "\"" + expected + "\"") << c;
  }
  // The length 9 is given because the literal holds a zero byte, at which the string would
  // otherwise end after the a.
  EXPECT_EQ(jsonString(std::string("a\0b'/\x1B\x7F\xC3\xA9", 9)), "\"a\\u0000b'/\\u001B\x7F\xC3\xA9\"");
}

TEST(JsonWriter, FloatRule) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1, "1.0"},
      {0.5, "0.5"},
      {100, "100.0"},
      {-0.0, "-0.0"},
      {0.30000000000000004, "0.3"},
      {1.0 / 3, "0.3333333333333333"},
      {123456789.12345679, "123456789.1234568"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1e20, "1e+20"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.00000015, "1.5e-07"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-2.5e-300, "-2.5e-300"},
      {1.7976931348623157e308, "1.797693134862316e+308"},
  };
  // Sixteen significant digits are kept and trailing zeros dropped, so 0.30000000000000004 becomes
  // 0.3. Whole numbers get .0 up to 1e15, and the exponent form starts at 1e16.
  for (const Case& c : cases) EXPECT_EQ(floatText(c.value), c.text) << c.text;
}

// The parts emitCompact hands out, back to back.
std::string emitted;
void takePart(std::string_view part) {
  EXPECT_FALSE(part.empty());
  emitted += part;
}

// Returns a copy; emitted keeps the last text, whose size the long-text test reads afterwards.
std::string emittedText(const json::Node& node) {
  emitted.clear();
  json::emitCompact(node, takePart);
  return emitted;
}

TEST(JsonWriter, CompactTextOfEachKind) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"null", "null"},
      {"true", "true"},
      {"false", "false"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775807", "9223372036854775807"},
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {"18446744073709551616", "18446744073709551616"},
      {"-", "-"},
      {"\"x\\u001by\\/'\"", "\"x\\u001By/'\""},
      {"{}", "{}"},
      {"[]", "[]"},
      {R"([1.5e300, 1e-7, 0.1, "\u0000\u000b\"\\\t", {"\u001f": 1e400}])",
       R"([1.5e+300,1e-07,0.1,"\u0000\u000b\"\\\t",{"\u001F":inf}])"},
      {" { \"a\\n\" : [ 1 , { } , [ ] ] , \"\" : \"\" } ", "{\"a\\n\":[1,{},[]],\"\":\"\"}"},
  };
  for (const Case& c : cases) {
    json::Tree t = json::readJson(std::string_view(c.in));
    EXPECT_EQ(json::compactText(*t.root), c.out) << c.in;
    // The length that sizes texts ahead is exact.
    EXPECT_EQ(json::compactLength(*t.root), std::string_view(c.out).size()) << c.in;
    EXPECT_EQ(emittedText(*t.root), c.out) << c.in;
  }
}

// Texts longer than the emitting buffer: many small parts written from the
// tree, and long ones copied from the source.
TEST(JsonWriter, EmittedTextLongerThanItsBuffer) {
  std::string longSource = "[\"" + std::string(20000, 'a') + "\"]";
  std::string text = "[ \"\\/\", " + longSource + ", \"" + std::string(10000, '\n') + "\"";
  // The first 50 bytes are the bracket, the quote and 48 letters, so the quote and bracket added
  // here close the array again.
  for (int i = 0; i < 3000; ++i) text += ", [ " + std::to_string(i) + " ], " + longSource.substr(0, 50) + "\"]";
  text += "]";
  json::Tree t = json::readJson(text);
  EXPECT_EQ(emittedText(*t.root), json::compactText(*t.root));
  EXPECT_GT(emitted.size(), 100000u);
}

}  // namespace
