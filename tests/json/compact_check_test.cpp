#include "json/compact_check.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"
#include "json/writer.h"
#include "support/spaced_json.h"

namespace {

// Whether the top-level container of each document is a view of its source,
// and that its compact text is the one written from the tree either way.
TEST(CompactCheck, WhichContainersStandCompact) {
  struct Case {
    std::string text;
    bool compact;
  } cases[] = {
      {R"({"a":[1,-2,0,true,false,null],"b":{},"c":[]})", true},
      {R"(["\"\\\b\f\n\r\t","\u000b","\u001F","/",")"
       "\x7F\xC3\xA9"
       R"("])",
       true},
      {R"([1.0,0.5,-0.0,1e+16,1e-05,0.3333333333333333,99999999999999999999,-,1e,1.5E+])", true},
      {R"({"a" :1})", false},
      {"[1 ]", false},
      {"[1,]", false},
      {R"({"a":1,})", false},
      {"[1/**/]", false},
      {"[{ }]", false},
      {R"({"a":1,"a":1})", false},
      {R"(["\/"])", false},
      {R"(["\u00e9"])", false},
      {R"(["\u000B"])", false},
      {R"(["\u001f"])", false},
      {R"(["\u0041"])", false},
      {"[\"\x01\"]", false},
      {"[\"\t\"]", false},
      {"[\"0123456789abcdefghij\x1Fklmnopqrstuvwxyz0123\"]", false},
      {"[\"0123456789abcdefghij\\nklmnopqrstuvwxyz\x01\"]", false},
      {"[\"0123456789abcdefghij\\nklmnopqrstuvwxyz\\u0001\"]", true},
      {R"({"\/":1})", false},
      {"[-0]", false},
      {"[01]", false},
      {"[-01]", false},
      {"[1.50]", false},
      {"[1]", true},
      {"[9.2]", false},
      {"[1.5e3]", false},
      {"[1E+16]", false},
      {"[1e400]", false},
      {R"([[1],[2,[3]],{"a":{"b":"c"}}])", true},
      {R"([[1],[2,[3 ]]])", false},
  };
  for (const Case& c : cases) {
    json::Tree t = json::readJson(c.text);
    EXPECT_EQ(json::sourceText(*t.root), c.compact ? c.text : "") << c.text;
    const std::string spaced = spacedJson(c.text);
    json::Tree s = json::readJson(spaced);
    EXPECT_EQ(json::sourceText(*s.root), "") << spaced;
    EXPECT_EQ(json::compactText(*t.root), json::compactText(*s.root)) << c.text;
    EXPECT_EQ(json::compactLength(*t.root), json::compactText(*t.root).size()) << c.text;
  }
}

// An object or array that does not stand compact still holds children that do.
TEST(CompactCheck, CompactChildrenOfAContainerThatIsNot) {
  const std::string text = R"([[1,{"a":[]}],[ 2],{"k":"\/","v":{"w":0}},{}])";
  json::Tree t = json::readJson(text);
  const json::Node* e = t.root->elements;
  EXPECT_EQ(json::sourceText(*t.root), "");
  EXPECT_EQ(json::sourceText(e[0]), R"([1,{"a":[]}])");
  EXPECT_EQ(json::sourceText(e[0].elements[1]), R"({"a":[]})");
  EXPECT_EQ(json::sourceText(e[1]), "");
  EXPECT_EQ(json::sourceText(e[2]), "");
  EXPECT_EQ(json::sourceText(e[2].members[1].value), R"({"w":0})");
  EXPECT_EQ(json::sourceText(e[3]), "");  // an empty container has no view: "{}" is written as it is
  EXPECT_EQ(json::compactText(*t.root), R"([[1,{"a":[]}],[2],{"k":"/","v":{"w":0}},{}])");
}

}  // namespace
