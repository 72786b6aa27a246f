/*
 * Feeds JSON texts to json::readJson and checks what comes back: the nodes of the tree, the
 * compact text the writer makes of it, or the message of the JsonError thrown. Two helpers,
 * errorOf and compactOf, reduce a whole reading to one string, so that many cases are rows of a
 * table. Strings and names in a tree may point into the text it was read from, so the tests keep
 * that text alive for as long as they use the tree.
 */
#include "json/reader.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json/writer.h"
#include "report/error.h"

namespace {

// Only a JsonError is turned into a string; any other exception leaves the helper and fails the
// test. A text that is read without complaint gives "no error", which no expected message in the
// tables equals.
std::string errorOf(const std::string& text) {
  try {
    json::readJson(text);
  } catch (const JsonError& e) {
    return e.message;
  }
  return "no error";
}

// The tree may point into `text`, so the compact text is built as a string of its own before the
// tree goes.
std::string compactOf(const std::string& text) {
  json::Tree tree = json::readJson(text);
  return json::compactText(*tree.root);
}

// Repeats `open` and `close` equally often around one `inner`: "[", "", "]" and 2 give "[[]]".
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += open;
  s += inner;
  for (int i = 0; i < count; ++i) s += close;
  return s;
}

// The position is the line and column of the last byte of the token that did not fit, counted in
// bytes from 1. In {"a":1 "b":2} the name "b" stands where a comma or brace must, and its closing
// quote is byte 10. At the end of the text the position stays on the last byte, so "[" gives
// column 1, and column 0 means that nothing was read on that line. Texts with a zero byte carry
// their length, since a string made from the bare literal would end there.
TEST(JsonReader, ErrorsNameTheExpectedTokenAndThePositionPastTheStop) {
  struct Case {
    std::string text, message;
  } cases[] = {
      // a value must begin
      {"", "input(1, 0) Error: { expected"},
      {"  \n\t ", "input(2, 2) Error: { expected"},
      {"[", "input(1, 1) Error: { expected"},
      {"{\"a\":}", "input(1, 6) Error: { expected"},
      {"[,]", "input(1, 2) Error: { expected"},
      {"[1,,]", "input(1, 4) Error: { expected"},
      {"[tru]", "input(1, 4) Error: { expected"},
      {"[nulls]", "input(1, 6) Error: { expected"},
      {"[.5]", "input(1, 2) Error: { expected"},
      {"[+1]", "input(1, 2) Error: { expected"},
      {"/", "input(1, 1) Error: { expected"},
      {"[/x]", "input(1, 2) Error: { expected"},
      {"[\xC3\xA9]", "input(1, 2) Error: { expected"},
      // bad strings end before the offending byte
      {"[\"\\q\"]", "input(1, 3) Error: { expected"},
      {"[\"a\\u12x4\"]", "input(1, 7) Error: { expected"},
      {"[\"abc", "input(1, 5) Error: { expected"},
      {"[\"ab\\", "input(1, 5) Error: { expected"},
      {std::string("[\"a\0b\"]", 7), "input(1, 3) Error: { expected"},
      // something follows the top-level value
      {"1;", "input(1, 2) Error: EOF expected"},
      {"{} x", "input(1, 4) Error: EOF expected"},
      {"[1]/", "input(1, 4) Error: EOF expected"},
      {"1 2", "input(1, 3) Error: EOF expected"},
      // members
      {"{", "input(1, 1) Error: string literal as key expected"},
      {"{1:2}", "input(1, 2) Error: string literal as key expected"},
      {"{,}", "input(1, 2) Error: string literal as key expected"},
      {"{\"a\":1,,}", "input(1, 8) Error: string literal as key expected"},
      {"{\"a\\qb\":1}", "input(1, 4) Error: string literal as key expected"},
      {"{\"a\" 1}", "input(1, 6) Error: : expected"},
      {"{\"a\"", "input(1, 4) Error: : expected"},
      {"{\"a\":1 \"b\":2}", "input(1, 10) Error: } expected"},
      {"{\"a\":1]", "input(1, 7) Error: } expected"},
      {"{\"a\":1", "input(1, 6) Error: } expected"},
      {"[1 2]", "input(1, 4) Error: ] expected"},
      {"[1}", "input(1, 3) Error: ] expected"},
      {"[1 /* x", "input(1, 7) Error: ] expected"},
      // line ends: LF, CR LF and CR, also inside strings and comments
      {"\n\r\n\r[x", "input(4, 2) Error: { expected"},
      {"[\"a\nb\", x]", "input(2, 5) Error: { expected"},
      {"/* a\r\n b */ [1, // c\n x]", "input(3, 2) Error: { expected"},
      {"[1,\r", "input(2, 0) Error: { expected"},
      // the byte-order mark is not counted; a zero byte ends the text
      {"\xEF\xBB\xBF[x", "input(1, 2) Error: { expected"},
      {"\xEF\xBB\xBF", "input(1, 0) Error: { expected"},
      {"\xEF\xBB", "input(1, 1) Error: { expected"},
      {std::string("[1,\0 2]", 7), "input(1, 3) Error: { expected"},
      {std::string("\0", 1), "input(1, 0) Error: { expected"},
      {std::string("[1 // c\0\n]", 10), "input(1, 7) Error: ] expected"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

TEST(JsonReader, NestingBoundOf1000LevelsBelowTheTop) {
  // Level 0 is the top, so kMaxLevel + 1 containers still fit. The next one is refused at its
  // opening bracket, and the message names the closing bracket of that refused container.
  int deepest = json::kMaxLevel + 1;  // containers at levels 0 to 1000
  EXPECT_EQ(compactOf(nested("[", "", "]", deepest)), nested("[", "", "]", deepest));
  EXPECT_EQ(errorOf(nested("[", "", "]", deepest + 1)), "input(1, 1002) Error: ] expected");
  EXPECT_EQ(compactOf(nested("{\"a\":", "1", "}", deepest)), nested("{\"a\":", "1", "}", deepest));
  // Each level takes the five bytes {"a": and 1001 of them take 5005, so the brace that goes too
  // deep is byte 5006.
  EXPECT_EQ(errorOf(nested("{\"a\":", "1", "}", deepest + 1)), "input(1, 5006) Error: } expected");
  // The bound counts objects and arrays alike: the object of the 501st "[{" pair opens at level 1001.
  EXPECT_EQ(errorOf(nested("[{\"a\":", "1", "}]", deepest / 2 + 1)), "input(1, 3002) Error: } expected");
}

// One comma may follow the last member or element, but none may come before the first. A comment
// left open after the top-level value is accepted, and a zero byte ends the text even inside a
// comment, so the brace behind it in the last case is not seen.
TEST(JsonReader, CommentsTrailingCommasBomAndZeroByte) {
  struct Case {
    std::string text, compact;
  } cases[] = {
      {" \t\r\n 1 \n", "1"},
      {"// c\n{\"a\":/*x*/1}/**/", "{\"a\":1}"},
      {"{\"a\":1,\"b\":[1,2,],}", "{\"a\":1,\"b\":[1,2]}"},
      {"[1,]", "[1]"},
      {"{,\"a\":1}", "no error"},
      {"\xEF\xBB\xBF{}", "{}"},
      {"[1] /* unterminated", "[1]"},
      {"[1] // to the end", "[1]"},
      {std::string("[1]\0garbage", 11), "[1]"},
      {std::string("1 /* \0 */ }", 11), "1"},
  };
  for (const Case& c : cases) {
    // Here "no error" in the compact column marks the one row that must fail, and its message is
    // checked instead.
    if (c.compact == "no error") EXPECT_EQ(errorOf(c.text), "input(1, 2) Error: string literal as key expected");
    else EXPECT_EQ(compactOf(c.text), c.compact) << c.text;
  }
}

TEST(JsonReader, Numbers) {
  // Integers outside the signed 64-bit range keep their digits as text, as do tokens without a
  // usable mantissa or exponent, such as "-." and "1e+". Leading zeros are dropped, -0 is the
  // integer 0, and -1e-400 underflows to a float that keeps its sign. The writer gives floats up
  // to 16 significant digits, which is why 0.30000000000000004 comes out as 0.3.
  EXPECT_EQ(compactOf("[9223372036854775807,-9223372036854775808,9223372036854775808,-9223372036854775809,"
                      "-,-0,007,-007,1.,-.5,1e,1e+,-.,-e5,1E400,-1e400,1e-400,-1e-400,2.50,1.0,1e5,"
                      "0.30000000000000004,4.9406564584124654e-324,2.2250738585072011e-308,"
                      "123456789012345678901234567890]"),
            "[9223372036854775807,-9223372036854775808,9223372036854775808,-9223372036854775809,"
            "-,0,7,-7,1.0,-0.5,1e,1e+,-.,-e5,inf,-inf,0.0,-0.0,2.5,1.0,100000.0,"
            "0.3,4.940656458412465e-324,2.225073858507201e-308,"
            "123456789012345678901234567890]");
  // A dangling exponent mark keeps the token as text even where its mantissa
  // alone would overflow or underflow.
  const std::string zeros(400, '0');
  for (const std::string& token : {"1" + zeros + "e", "-1" + zeros + ".5E+", "0." + zeros + "1e-"})
    EXPECT_EQ(compactOf("[" + token + "]"), "[" + token + "]");
  // The quoted "1" stands among the number tokens to show that both end up as strings and that
  // only numberText tells them apart.
  const std::string text = "[1,1.5,1e2,\"1\",-,99999999999999999999,1e,1" + zeros + "e]";
  json::Tree t = json::readJson(text);
  const json::Node* e = t.root->elements;
  json::Kind kinds[] = {json::Kind::Int,    json::Kind::Float,  json::Kind::Float,  json::Kind::String,
                        json::Kind::String, json::Kind::String, json::Kind::String, json::Kind::String};
  bool marks[] = {false, false, false, false, true, true, true, true};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(e[i].kind, kinds[i]) << i;
    EXPECT_EQ(e[i].numberText, marks[i]) << i;
  }
  EXPECT_EQ(json::stringText(e[5]), "99999999999999999999");
  // The text has 20 digits, yet the length is 0: json::length counts members and elements, not
  // bytes.
  EXPECT_EQ(json::length(e[5]), 0u);
  EXPECT_EQ(json::stringText(e[7]), "1" + zeros + "e");
}

// Floats on both sides of the exact path (a mantissa up to 2^53 scaled by up
// to 10^22) and through the general one, each compared bit for bit with
// strtod in the C locale, which rounds correctly.
TEST(JsonReader, FloatsRoundCorrectly) {
  // 9007199254740993 is 2^53 + 1, midway between two doubles, and rounds to the even one, 2^53.
  // Likewise 1 followed by the digits of 2^-53 is midway between 1 and its upper neighbour and
  // gives 1. 10^22 is the largest power of ten a double holds exactly, as 5^22 is below 2^53 and
  // 5^23 is not, hence the pairs around 22 and 23. The last exponent does not fit 32 bits.
  const char* tokens[] = {
      // The exact path and its edges.
      "0.5",
      "-0.0",
      "0e0",
      "1.",
      "-.5",
      "47.3877",
      "3.19",
      "9007199254740992.0",
      "9007199254740993.0",
      "9007199254740991e22",
      "9007199254740991e23",
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "123456789012345678e-22",
      "0.0000000000000000000000001",
      "1234567890123456789.0",
      "12345678901234567890.0",
      "00000000000000000000001.5",
      // 17 significant digits and halfway cases between neighbouring doubles.
      "30.884955752212388",
      "0.30000000000000004",
      "9007199254740993e0",
      "9007199254740995.0",
      "2.00000000000000011102230246251565404236316680908203125",
      "2.00000000000000011102230246251565404236316680908203124",
      "2.00000000000000011102230246251565404236316680908203126",
      "1.00000000000000011102230246251565404236316680908203125",
      // Subnormals, the smallest normal, and underflow.
      "4.9406564584124654e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "-1e-400",
      "0e999999",
      // Near overflow.
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "-1e309",
      "1e99999999999",
  };
  // Made once and kept for the life of the process. With the locale passed explicitly, strtod_l
  // takes "." as the decimal point whatever locale the process has set.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  for (const char* token : tokens) {
    const std::string text = std::string("[") + token + "]";
    json::Tree t = json::readJson(text);
    const json::Node& n = t.root->elements[0];
    ASSERT_EQ(n.kind, json::Kind::Float) << token;
    double expected = strtod_l(token, nullptr, cLocale);
    // Comparing bits tells -0.0 from 0.0, which == holds equal; "-0.0" and "-1e-400" depend on it.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(n.number), std::bit_cast<std::uint64_t>(expected)) << token;
  }
}

// Any 18 digits fit a signed 64-bit integer, while 19 may or may not: 9223372036854775808 fits
// only with a minus sign. 18446744073709551616 is 2^64, which an unsigned 64-bit sum would wrap to
// 0. Leading zeros must not count towards the number of digits. The value column is not looked at
// for the tokens that stay text.
TEST(JsonReader, IntegersAtTheEdgesOfTheFastRead) {
  struct Case {
    const char* token;
    json::Kind kind;
    std::int64_t value;
  } cases[] = {
      {"999999999999999999", json::Kind::Int, 999999999999999999},
      {"-999999999999999999", json::Kind::Int, -999999999999999999},
      {"1000000000000000000", json::Kind::Int, 1000000000000000000},
      {"9223372036854775807", json::Kind::Int, INT64_MAX},
      {"-9223372036854775808", json::Kind::Int, INT64_MIN},
      {"0000000000000000000000000042", json::Kind::Int, 42},
      {"9223372036854775808", json::Kind::String, 0},
      {"18446744073709551616", json::Kind::String, 0},
      {"-", json::Kind::String, 0},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[") + c.token + "]";
    json::Tree t = json::readJson(text);
    const json::Node& n = t.root->elements[0];
    ASSERT_EQ(n.kind, c.kind) << c.token;
    if (c.kind == json::Kind::Int) EXPECT_EQ(n.integer, c.value) << c.token;
    else EXPECT_EQ(json::stringText(n), c.token);
  }
}

TEST(JsonReader, StringsAndEscapes) {
  struct Case {
    std::string text, bytes;
  } cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("\uD800x")", "\xEF\xBF\xBDx"},
      {R"("\uDC00")", "\xEF\xBF\xBD"},
      {R"("\uD800\uD800\uDC00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      {R"("\uD800\u0041")",
       "\xEF\xBF\xBD"
       "A"},
      {R"("\u0000")", std::string("\0", 1)},
      {"\"raw\x01\t\n\r\x7F\xFF\"", "raw\x01\t\n\r\x7F\xFF"},
      // Bytes below 0x20 past the first 16, before and after an escape.
      {"\"0123456789abcdef\x01\x1F\\n0123456789abcdef\t\"", "0123456789abcdef\x01\x1F\n0123456789abcdef\t"},
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    json::Tree t = json::readJson(c.text);
    ASSERT_EQ(t.root->kind, json::Kind::String) << c.text;
    EXPECT_EQ(json::stringText(*t.root), c.bytes) << c.text;
    EXPECT_FALSE(t.root->numberText);
  }
}

TEST(JsonReader, RepeatedNamesKeepFirstPlaceAndLastValue) {
  EXPECT_EQ(compactOf(R"({"a":1,"b":2,"a":3})"), R"({"a":3,"b":2})");
  // A large object, which carries a name index.
  std::string text = "{";
  for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // k5 comes a second time and the empty name is new, so 102 entries in the text make 101 members,
  // with the empty name at place 100.
  text += "\"k5\":\"again\",\"\":0}";
  json::Tree t = json::readJson(text);
  ASSERT_EQ(json::length(*t.root), 101u);
  EXPECT_EQ(json::memberName(t.root->members[5]), "k5");
  EXPECT_EQ(json::stringText(t.root->members[5].value), "again");
  for (int i = 0; i < 100; ++i) {
    const json::Node* v = json::findMember(*t.root, "k" + std::to_string(i));
    ASSERT_NE(v, nullptr) << i;
    // Compares addresses: the lookup must return the value inside the member array, at the place
    // where the name first appeared.
    EXPECT_EQ(v, &t.root->members[i].value);
  }
  EXPECT_EQ(json::findMember(*t.root, ""), &t.root->members[100].value);
  EXPECT_EQ(json::findMember(*t.root, "k100"), nullptr);
  EXPECT_EQ(json::findMember(*t.root, "K5"), nullptr);

  // Without a repeat, too: each name is found, a missing one is not.
  std::string distinct = "{";
  for (int i = 0; i < 40; ++i) distinct += "\"d" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // Turns the comma after the last member into the closing brace.
  distinct.back() = '}';
  json::Tree d = json::readJson(distinct);
  ASSERT_EQ(json::length(*d.root), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(json::findMember(*d.root, "d" + std::to_string(i)), &d.root->members[i].value) << i;
  EXPECT_EQ(json::findMember(*d.root, "d40"), nullptr);

  // The view is over a literal, whose bytes last as long as the program, so the tree can point
  // into it.
  json::Tree small = json::readJson(std::string_view(R"({"x":1,"y":{}})"));
  EXPECT_EQ(json::findMember(*small.root, "y")->kind, json::Kind::Object);
  EXPECT_EQ(json::findMember(*small.root, "z"), nullptr);
}

// A name too long for a member's 24-bit name size keeps all of its bytes, in
// place or decoded from escapes, in a small object and in an indexed one,
// and repeats of it merge.
TEST(JsonReader, NamesPastTheShortNameSize) {
  // One byte below the limit, exactly at it and past it, so that a comparison off by one shows.
  for (std::size_t size : {std::size_t{json::kLongName} - 1, std::size_t{json::kLongName}, std::size_t{json::kLongName} + 5}) {
    const std::string name(size, 'n');
    for (int fillers : {0, 20}) {
      std::string text = "{\"a\":1,\"" + name + "\":2,";
      for (int i = 0; i < fillers; ++i) text += "\"f" + std::to_string(i) + "\":0,";
      text += "\"\\u0041" + name + "\":3,\"" + name + "\":4}";
      json::Tree t = json::readJson(text);
      ASSERT_EQ(json::length(*t.root), 3u + static_cast<std::size_t>(fillers)) << size;
      EXPECT_EQ(json::memberName(t.root->members[1]), name) << size;
      EXPECT_EQ(t.root->members[1].value.integer, 4) << size;
      // "a" and the long name take places 0 and 1 and the fillers follow, so the decoded name is
      // at place 2 or 22.
      const json::Member& decoded = t.root->members[2 + fillers];
      EXPECT_EQ(json::memberName(decoded), "A" + name) << size;
      EXPECT_EQ(json::findMember(*t.root, name), &t.root->members[1].value) << size;
      EXPECT_EQ(json::findMember(*t.root, "A" + name), &decoded.value) << size;
      std::string expected = "{\"a\":1,\"" + name + "\":4,";
      for (int i = 0; i < fillers; ++i) expected += "\"f" + std::to_string(i) + "\":0,";
      expected += "\"A" + name + "\":3}";
      // EXPECT_EQ would print both texts on a failure, each longer than the name itself.
      EXPECT_TRUE(json::compactText(*t.root) == expected) << size;
    }
  }
}

// Eight names with one FNV-1a 32-bit value, built from three pairs of 5-byte
// blocks that collide from the same state; the name index once used that hash.
std::vector<std::string> fnvCollidingNames() {
  // Either block of a pair leaves the hash in the same state, from which the next pair was built,
  // so the order of the pairs matters. Each bit of the counter picks one block: 5, binary 101,
  // gives "byvw6", "cgf5i" and "e3ou7".
  const char* pairs[3][2] = {{"puxal", "byvw6"}, {"cgf5i", "dof7x"}, {"32kdm", "e3ou7"}};
  std::vector<std::string> names;
  for (int bits = 0; bits < 8; ++bits)
    names.push_back(std::string(pairs[0][bits & 1]) + pairs[1][(bits >> 1) & 1] + pairs[2][(bits >> 2) & 1]);
  return names;
}

// The unsigned multiplication wraps modulo 2^32, as the hash requires, and reading the bytes as
// unsigned char keeps those from 0x80 up from being sign-extended before the exclusive or.
std::uint32_t fnv1a(const std::string& bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

TEST(JsonReader, NamesWithEqualHashesStayDistinct) {
  std::vector<std::string> names = fnvCollidingNames();
  // Checks the premise first: if the names did not collide, the rest would pass without testing
  // anything.
  for (const std::string& n : names) ASSERT_EQ(fnv1a(n), 0xbbcd677cu) << n;
  // Small objects and large ones (with a name index): each name first, then
  // fillers, then each name again in reverse order with its last value.
  for (int fillers : {0, 12}) {
    std::string text = "{", expected = "{";
    for (std::size_t i = 0; i < names.size(); ++i) {
      text += "\"" + names[i] + "\":" + std::to_string(i) + ",";
      expected += "\"" + names[i] + "\":\"last" + std::to_string(i) + "\",";
    }
    for (int i = 0; i < fillers; ++i) {
      text += "\"f" + std::to_string(i) + "\":0,";
      expected += "\"f" + std::to_string(i) + "\":0,";
    }
    // The condition tests i before lowering it, so the body sees 7 down to 0 and the unsigned
    // counter ends the loop without a wrapped index. The reverse order shows that places come from
    // the first appearance, not from the repeats.
    for (std::size_t i = names.size(); i-- > 0;) text += "\"" + names[i] + "\":\"last" + std::to_string(i) + "\",";
    text.back() = '}';
    expected.back() = '}';
    json::Tree t = json::readJson(text);
    EXPECT_EQ(json::compactText(*t.root), expected) << fillers;
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(json::findMember(*t.root, names[i]), &t.root->members[i].value) << names[i];
    // The first name without its last byte: a prefix must not count as a match.
    EXPECT_EQ(json::findMember(*t.root, "puxalcgf5i32kd"), nullptr);
  }
}

TEST(JsonReader, KindsLengthsAndMovedTree) {
  json::Tree t = json::readJson(std::string_view(R"([null,true,false,1,2.0,"s",{"a":1,"b":2},[1,2,3],{},[]])"));
  json::Tree moved = std::move(t);
  // The source of the move gives up its root, while the nodes are read through the new tree from
  // here on.
  EXPECT_EQ(t.root, nullptr);
  ASSERT_EQ(json::length(*moved.root), 10u);
  const char* names[] = {"JNull",   "JBool",   "JBool",  "JInt",    "JFloat",
                         "JString", "JObject", "JArray", "JObject", "JArray"};
  // Only the object with two members and the array with three elements have a length; the string
  // "s" counts as 0, like the empty containers.
  std::size_t lengths[] = {0, 0, 0, 0, 0, 0, 2, 3, 0, 0};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(json::kindName(moved.root->elements[i].kind), names[i]);
    EXPECT_EQ(json::length(moved.root->elements[i]), lengths[i]);
  }
  EXPECT_TRUE(moved.root->elements[1].flag);
  EXPECT_FALSE(moved.root->elements[2].flag);
}

// Strings, names and compact texts point into the text, so a text that dies
// with the call is refused.
template <typename Text>
constexpr bool readsJson = requires {
  json::readJson(std::declval<Text>());
};
static_assert(readsJson<std::string_view> && readsJson<const std::string&>);
// std::declval gives an rvalue for a plain std::string and an lvalue for a const reference, which
// is what separates the two assertions. A view passes even as a temporary, since it does not own
// the bytes.
static_assert(!readsJson<std::string>);

}  // namespace
