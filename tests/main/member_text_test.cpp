/*
 * Checks the text made from one JSON member, its name and its value, as it appears in a trace
 * line. A helper parses a one-member object and formats that member, so the cases also show what
 * reading does to numbers, escapes and duplicate names.
 */
#include "main/member_text.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"

namespace {

// The text form of the single member of the object `{<member>}`.
std::string memberTextOf(const std::string& member) {
  const std::string text = "{" + member + "}";
  json::Tree t = json::readJson(text);
  // The reference points into the tree, so the text has to be made while t is alive.
  const json::Member& m = t.root->members[0];
  return memberText(json::memberName(m), &m.value);
}

TEST(MemberText, Pairs) {
  // A duplicate name keeps its first place but takes the last value: a, b, a gives a:3 then b:2.
  // The integer 18446744073709551616 is one above the unsigned 64-bit maximum and keeps its
  // digits, while 1e400 overflows to inf.
  struct Case {
    std::string member, text;
  } cases[] = {
      {R"("a":1)", R"((key: "a", val: 1))"},
      {R"("b":{"c":2,"f":{"g":true}})", R"((key: "b", val: {"c":2,"f":{"g":true}}))"},
      {R"("z":[])", R"((key: "z", val: []))"},
      {R"("n":null)", R"((key: "n", val: null))"},
      {R"("s":"x y")", R"((key: "s", val: "x y"))"},
      {R"("f":2.50)", R"((key: "f", val: 2.5))"},
      {R"("big":18446744073709551616)", R"((key: "big", val: 18446744073709551616))"},
      {R"("":0)", R"((key: "", val: 0))"},
      {R"("it's":"it's")", R"((key: "it\'s", val: "it's"))"},
      {R"("v":{"a":1,"b":2,"a":3})", R"((key: "v", val: {"a":3,"b":2}))"},
      {R"("m":-)", R"((key: "m", val: -))"},
      {R"("i":1e400)", R"((key: "i", val: inf))"},
      {R"("i":-1e400)", R"((key: "i", val: -inf))"},
      {R"("o":{})", R"((key: "o", val: {}))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memberTextOf(c.member), c.text) << c.member;
  }
}

// The pair's own name takes the quoted-text rule, string values and names
// inside the value the JSON string rule.
TEST(MemberText, NameAndValueEscapeDifferently) {
  EXPECT_EQ(memberTextOf(R"("'\u001b\u000b\u007f\u0000/é\n":"'\u001b\u000b\u007f\u0000/é\n")"),
            "(key: \"\\'\\e\\v\\x7F\\x00/é\\n\", val: \"'\\u001B\\u000b\x7F\\u0000/é\\n\")");
  EXPECT_EQ(memberTextOf(R"("k":{"it's\u001b":1})"), "(key: \"k\", val: {\"it's\\u001B\":1})");
}

// A null pointer gives nil, distinct from a JSON null, which gives null.
TEST(MemberText, AbsentValue) { EXPECT_EQ(memberText("k", nullptr), "(key: \"k\", val: nil)"); }

TEST(MemberText, LongValueIsWrittenWhole) {
  std::string array = "[";
  for (int i = 0; i < 10000; ++i) array += std::to_string(i) + ",";
  // Overwrites the comma after 9999, closing the array.
  array.back() = ']';
  std::string text = memberTextOf("\"a\":" + array);
  EXPECT_EQ(text, "(key: \"a\", val: " + array + ")");
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

}  // namespace
