#include "json/compact_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "support/plain_json.h"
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
    EXPECT_EQ(json::compactText(*t.root), plainJson(*t.root)) << c.text;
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

// The compact texts written as the document is read: the source with every
// gap left out, each token that does not stand as written replaced, and a
// comma before a closing bracket dropped. A container with a repeated name at
// or below it, and one that ends after the text outgrew its storage, have
// none, which leaves them to the rendering.
TEST(CompactCheck, TextsWrittenWhileReading) {
  struct Case {
    std::string text;
    bool viewed;
  } cases[] = {
      {"\xEF\xBB\xBF [ 1 , { \"a\" : [ ] , \"b\" :\t{ } } ]\n", true},
      {"[1,/* c */2// d\n,3/**/]", true},
      {"[1,]", true},
      {"[1 , ]", true},
      {"{\"a\":[1,2,],/**/\"b\":{\"c\":1 ,/**/}, }", true},
      {R"(["\u0041\/\u00e9","\"\\\n","x\u0001",1.50,-0,1E2,99999999999999999999])", true},
      {"[\"\x01\x1f\",\"\\u001f\",\"\\ud83c\\udfe1\\ud800\"]", true},
      {R"({"a":{"b":1,"b":2},"c":[{"d":"\/"}]})", false},
      {"[\"" + std::string(200, '\x01') + "\",{\"k\":[\"\\/\"]}]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    json::Tree t = json::readJson(c.text);
    EXPECT_EQ(json::sourceText(*t.root), "");
    EXPECT_EQ(json::compactView(*t.root), c.viewed ? plainJson(*t.root) : "");
    // Every container that has a text has the one the tree gives.
    std::vector<const json::Node*> pending{t.root};
    while (!pending.empty()) {
      const json::Node* n = pending.back();
      pending.pop_back();
      if (!json::compactView(*n).empty()) {
        EXPECT_EQ(json::compactView(*n), plainJson(*n));
      }
      if (n->kind == json::Kind::Object)
        for (const json::Member& m : json::members(*n)) pending.push_back(&m.value);
      if (n->kind == json::Kind::Array)
        for (const json::Node& e : json::elements(*n)) pending.push_back(&e);
    }
    json::renderCompactTexts(*t.root, c.text.size(), t.storage);
    EXPECT_EQ(json::compactView(*t.root), plainJson(*t.root));
  }
  // The object inside the one that repeats a name has its text from the reading.
  const std::string merged = R"({"a":{"b":1,"b":2},"c":[{"d":"\/"}]})";
  json::Tree t = json::readJson(merged);
  EXPECT_EQ(json::compactView(t.root->members[1].value), R"([{"d":"/"}])");
}

// Members that stand in place in an object that does not are copied from the
// source, in runs: the text is the same as when every member is written from
// the tree, whatever stops a run.
TEST(CompactCheck, MembersInPlaceInAnObjectThatIsNot) {
  std::string many = "{";
  for (int i = 0; i < 20; ++i) many += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  many += "\"m3\":\"again\",\"last\":\"\\/\"}";
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      // every kind of value in place, then one that is not
      {R"({"a":1,"b":-2.5,"c":true,"d":false,"e":null,"f":"x","g":"","h":[],"i":{},"j":[1,{"k":2}],)"
       R"("l":99999999999999999999,"m":"\u00e9"})",
       R"({"a":1,"b":-2.5,"c":true,"d":false,"e":null,"f":"x","g":"","h":[],"i":{},"j":[1,{"k":2}],)"
       "\"l\":99999999999999999999,\"m\":\"\xC3\xA9\"}"},
      // names and strings decoded from escapes, even where they are written back alike
      {R"({"\n":1,"b":"\n","c":"\u0041","d":2})", R"({"\n":1,"b":"\n","c":"A","d":2})"},
      // blanks and comments around the separators
      {R"({"a":1 ,"b":2, "c":3,"d" :4,"e": 5,"f":6/**/,"g":7 })",
       R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7})"},
      // numbers that are not written as they stand
      {R"({"a":1.50,"b":-0,"c":2,"d":1e2,"e":3})", R"({"a":1.5,"b":0,"c":2,"d":100.0,"e":3})"},
      // a repeated name takes the first place and the last value
      {R"({"a":1,"b":2,"a":3,"c":4,"d":5})", R"({"a":3,"b":2,"c":4,"d":5})"},
      {R"({"a":{"x":1},"b":[2],"a":"y","c":[]})", R"({"a":"y","b":[2],"c":[]})"},
      // a loose container between members in place
      {R"({"a":1,"b":[1 ],"c":{"d":"\/","e":1},"f":2})", R"({"a":1,"b":[1],"c":{"d":"/","e":1},"f":2})"},
      // a large object, with a name index
      {many, ""},
  };
  for (const Case& c : cases) {
    // As read, and with a name repeated around the members, which leaves the
    // object's text to the rendering: the members are then written from the
    // tree, the runs in place copied from the source.
    const std::string repeated = "{\"r\":0," + c.text.substr(1, c.text.size() - 2) + ",\"r\":1}";
    for (const std::string& text : {c.text, repeated}) {
      SCOPED_TRACE(text);
      const std::string spaced = spacedJson(text);
      json::Tree t = json::readJson(text);
      json::Tree s = json::readJson(spaced);
      json::renderCompactTexts(*t.root, text.size(), t.storage);
      json::renderCompactTexts(*s.root, spaced.size(), s.storage);
      EXPECT_EQ(json::sourceText(*t.root), "");
      EXPECT_EQ(json::compactView(*t.root), plainJson(*t.root));
      EXPECT_EQ(json::compactView(*s.root), plainJson(*t.root));
      EXPECT_EQ(json::compactLength(*t.root), plainJson(*t.root).size());
      if (!c.written.empty()) {
        EXPECT_EQ(json::compactView(*t.root), text == c.text ? c.written : "{\"r\":1," + c.written.substr(1));
      }
    }
  }
}

}  // namespace

// Every object and array of `node`'s subtree, with its compact text as the
// writer writes it before any rendering.
void collectContainers(const json::Node& node, std::vector<std::pair<const json::Node*, std::string>>& out) {
  if (node.kind != json::Kind::Object && node.kind != json::Kind::Array) return;
  out.emplace_back(&node, json::compactText(node));
  if (node.kind == json::Kind::Object)
    for (const json::Member& m : json::members(node)) collectContainers(m.value, out);
  else
    for (const json::Node& e : json::elements(node)) collectContainers(e, out);
}

// After rendering, every non-empty object and array has its compact text as a
// view, the same bytes the writer wrote before and the tree alone gives;
// containers that stood compact keep their view of the source. A size
// foreseen too small makes the text be rendered again, from the texts kept
// before the storage ran out.
TEST(CompactCheck, RenderedTextsAreTheWrittenOnes) {
  const std::string texts[] = {
      R"({"a":[1,-2,0,true,false,null],"b":{},"c":[]})",
      R"([[1],[ 2,[3]],{"a" :{"b":"\u00e9"}},[],{"k":"\/","v":{"w":0}},[1.50, "x\u0001"]])",
      R"({"deep":[[[[{"x":[1e5,2E-3,{"y":"\n\t\u001f"}]}]]]],"z":{"a":1,"a":2}})",
      "[\"\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\"]",
      // The storage runs out at a long text that stands compact in the source.
      "[ \"" + std::string(3000, '\x01') + "\",[\"" + std::string(19996, 'c') + "\"]]",
  };
  for (const std::string& text : texts) {
    for (const std::string& source : {text, spacedJson(text)}) {
      for (std::size_t foreseen : {source.size(), std::size_t{0}}) {
        SCOPED_TRACE(source + " foreseen " + std::to_string(foreseen));
        json::Tree t = json::readJson(source);
        std::vector<std::pair<const json::Node*, std::string>> containers;
        collectContainers(*t.root, containers);
        std::vector<std::string_view> sources;
        for (const auto& [node, written] : containers) sources.push_back(json::sourceText(*node));
        json::renderCompactTexts(*t.root, foreseen, t.storage);
        for (std::size_t i = 0; i < containers.size(); ++i) {
          const auto& [node, written] = containers[i];
          EXPECT_EQ(written, plainJson(*node));
          EXPECT_EQ(json::compactView(*node), node->size == 0 ? "" : written);
          EXPECT_EQ(json::sourceText(*node), sources[i]);
          if (!sources[i].empty()) {
            EXPECT_EQ(json::compactView(*node).data(), sources[i].data());
          }
          EXPECT_EQ(json::compactText(*node), written);
        }
      }
    }
  }
}
