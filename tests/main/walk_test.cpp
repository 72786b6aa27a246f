/*
 * Parses JSON texts, walks them from the root in a child process and compares the printed trace
 * byte for byte. The helpers walk and walkRendered differ only in whether the compact texts are
 * rendered between reading and walking, so equal results show that rendering leaves the trace
 * alone. Many cases also run on a copy with blanks added, which makes values come from the tree
 * instead of the source. The remaining tests drive the walk to the reader's level limit, the
 * call-depth limit and a failing standard output.
 */
#include "main/walk.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"
#include "json/writer.h"
#include "support/last_line.h"
#include "support/report_match.h"
#include "support/reported_run.h"
#include "support/spaced_json.h"

namespace {

// Parses `text` and walks it from the root in a child, like the JSON stage;
// an error ends the child with its report, as in the driver.
ChildResult walk(const std::string& text, const ChildOptions& options = {}) {
  return runReported(
      [&] {
        json::Tree tree = json::readJson(text);
        // The expected lines build on these starting values. Depth sets the indentation and the
        // number before the tag; the path starts as H and grows by a dash and a name for an object
        // member, or by -A- and the key for an array.
        main_loop(*tree.root, 0, "H");
      },
      options);
}

// The same after the tree's compact texts were rendered, as the JSON stage
// renders them before it walks.
ChildResult walkRendered(const std::string& text) {
  return runReported([&] {
    json::Tree tree = json::readJson(text);
    // This has to come after reading, since it works on the tree, and before the walk, which is to
    // find the texts ready. It is given the tree's own storage, so the texts live with the tree.
    json::renderCompactTexts(*tree.root, text.size(), tree.storage);
    main_loop(*tree.root, 0, "H");
  });
}

void expectWalk(const std::string& text, const std::string& expected) {
  ChildResult r = walk(text);
  // The source text is attached to each check because one test calls this for many texts.
  EXPECT_EQ(r.out, expected) << text;
  EXPECT_EQ(r.err, "") << text;
  EXPECT_EQ(r.exitStatus, 0) << text;
}

TEST(Walk, ObjectWithNestedObjectsAndArrays) {
  // The lines of all members come first, then the containers in document order: b through do_loop
  // at the same depth, d and z through do_array_loop one depth deeper. An array writes one prefix
  // after its length without a newline, so the first element's prefix lands on the same line. With
  // no elements, as for z, the trace ends in that bare prefix.
  expectWalk(R"({"a":1,"b":{"c":2,"f":{"g":true}},"d":[3,{"e":4}],"z":[]})",
             "    0[main_loop]element: (key: \"a\", val: 1) path: H\n"
             "    0[main_loop]element: (key: \"b\", val: {\"c\":2,\"f\":{\"g\":true}}) path: H\n"
             "    0[main_loop]element: (key: \"d\", val: [3,{\"e\":4}]) path: H\n"
             "    0[main_loop]element: (key: \"z\", val: []) path: H\n"
             "    0[do_loop]H-b\n"
             "    0[do_loop]childs: \n"
             "    0[do_loop]H-c [JInt] \n"
             "    0[do_loop]H-f [JObject] \n"
             "        1[main_loop]element: (key: \"g\", val: true) path: H-b\n"
             "        1[array_loop]Key: d\n"
             "        1[array_loop]Array Length2\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n"
             "        1[array_loop]node : array_node_len: 1 ,subkind: JObjectmainkind: JArray\n"
             "            2[main_loop]element: (key: \"e\", val: 4) path: H-A-d\n"
             "        1[array_loop]Key: z\n"
             "        1[array_loop]Array Length0\n"
             "        1[array_loop]");
}

TEST(Walk, TopLevelArray) {
  // An array at the root has no name, so its key is empty and its elements get the path H-A- with
  // nothing after the last dash. The inner array is again walked with an empty key, one depth
  // deeper. The number after array_node_len is the element's own size, 1 for both elements here.
  expectWalk(R"([{"x":1},[2]])",
             "    0[array_loop]Key: \n"
             "    0[array_loop]Array Length2\n"
             "    0[array_loop]    0[array_loop]node : array_node_len: 1 ,subkind: JObjectmainkind: JArray\n"
             "        1[main_loop]element: (key: \"x\", val: 1) path: H-A-\n"
             "    0[array_loop]node : array_node_len: 1 ,subkind: JArraymainkind: JArray\n"
             "        1[array_loop]Key: \n"
             "        1[array_loop]Array Length1\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n");
}

TEST(Walk, ObjectAndArraySteps) {
  ChildResult r = runInChild([] {
    json::Tree object = json::readJson(std::string_view(R"({"c":2,"f":{}})"));
    json::Tree array = json::readJson(std::string_view("[3,{}]"));
    json::Tree empty = json::readJson(std::string_view("[]"));
    // The steps are called directly, without main_loop choosing them. The heading joins path and
    // key to H-b, but the children are listed under the path passed in, so c shows as H-c and not
    // H-b-c. The empty object f gets its child line and nothing more.
    do_loop(*object.root, 0, "H", "b");
    do_array_loop(*array.root, 1, "H", "d");
    // Called directly, the array step prints its heading even for an empty array. At the root,
    // main_loop prints nothing for the same value.
    do_array_loop(*empty.root, 1, "H", "z");
    return 0;
  });
  EXPECT_EQ(r.out,
            "    0[do_loop]H-b\n"
            "    0[do_loop]childs: \n"
            "    0[do_loop]H-c [JInt] \n"
            "    0[do_loop]H-f [JObject] \n"
            "        1[array_loop]Key: d\n"
            "        1[array_loop]Array Length2\n"
            "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n"
            "        1[array_loop]node : array_node_len: 0 ,subkind: JObjectmainkind: JArray\n"
            "        1[array_loop]Key: z\n"
            "        1[array_loop]Array Length0\n"
            "        1[array_loop]");
}

TEST(Walk, ScalarsAndEmptyContainersAtTheTopPrintNothing) {
  // An empty array is silent only at the top: as a member it gets its element line, a key line and
  // a length line.
  for (const char* text : {"1", "\"s\"", "true", "false", "null", "{}", "[]", "2.5", "18446744073709551616"})
    expectWalk(text, "");
}

TEST(Walk, ScalarMembersGetOnlyTheirLines) {
  // No do_loop or array_loop line follows, since there is no container to enter. The name a occurs
  // twice but gives one line with the later value 3, and the integer too large for 64 bits keeps
  // its digits.
  expectWalk(R"({"n":null,"b":false,"f":2.50,"s":"x\ny","big":-99999999999999999999,"a":1,"a":3})",
             "    0[main_loop]element: (key: \"n\", val: null) path: H\n"
             "    0[main_loop]element: (key: \"b\", val: false) path: H\n"
             "    0[main_loop]element: (key: \"f\", val: 2.5) path: H\n"
             "    0[main_loop]element: (key: \"s\", val: \"x\\ny\") path: H\n"
             "    0[main_loop]element: (key: \"big\", val: -99999999999999999999) path: H\n"
             "    0[main_loop]element: (key: \"a\", val: 3) path: H\n");
}

// A number or string that stands in place shows its source text; the same
// values with blanks around them, or not written as they stand, show what the
// rules write for them.
TEST(Walk, ScalarMembersInPlaceAndNot) {
  // Several numbers change on the way out: 0.30000000000000004 becomes 0.3, 1.50 loses its final
  // zero, -0 becomes 0 and 1E2 becomes 100.0. These must not be copied from the source, whereas
  // -12 and 2.5 read the same either way. The member w has blanks around its value even in the
  // first text.
  const std::string text = R"({"i":-12,"f":0.30000000000000004,"g":2.5,"h":1.50,"z":-0,"e":1E2,"s":"x","u":"\u0041",)"
                           R"("t":true,"l":123456789012345678901234,"w": 7 })";
  const std::string lines =
      "    0[main_loop]element: (key: \"i\", val: -12) path: H\n"
      "    0[main_loop]element: (key: \"f\", val: 0.3) path: H\n"
      "    0[main_loop]element: (key: \"g\", val: 2.5) path: H\n"
      "    0[main_loop]element: (key: \"h\", val: 1.5) path: H\n"
      "    0[main_loop]element: (key: \"z\", val: 0) path: H\n"
      "    0[main_loop]element: (key: \"e\", val: 100.0) path: H\n"
      "    0[main_loop]element: (key: \"s\", val: \"x\") path: H\n"
      "    0[main_loop]element: (key: \"u\", val: \"A\") path: H\n"
      "    0[main_loop]element: (key: \"t\", val: true) path: H\n"
      "    0[main_loop]element: (key: \"l\", val: 123456789012345678901234) path: H\n"
      "    0[main_loop]element: (key: \"w\", val: 7) path: H\n";
  expectWalk(text, lines);
  // The same lines are expected with blanks added, so the choice between source text and tree must
  // not show in the output.
  expectWalk(spacedJson(text), lines);
}

// Names take the quoted-text rule, values the JSON string rule.
TEST(Walk, MemberLinesEscapeNamesAndValues) {
  expectWalk("{\"it's\\u001b\":\"it's\\u001b\\u000b/\",\"\xC3\xA9\":\"\\\\\\\"\",\"t\\tab\":\"plain \xC3\xA9\"}",
             "    0[main_loop]element: (key: \"it\\'s\\e\", val: \"it's\\u001B\\u000b/\") path: H\n"
             "    0[main_loop]element: (key: \"\xC3\xA9\", val: \"\\\\\\\"\") path: H\n"
             "    0[main_loop]element: (key: \"t\\tab\", val: \"plain \xC3\xA9\") path: H\n");
}

TEST(Walk, ObjectPathsAndMemberLines) {
  // One depth covers two levels of objects. The root's main_loop enters b through do_loop, whose
  // child f starts main_loop at depth 1 with the path H-b. The name f therefore never enters the
  // path, and the next heading is H-b-g.
  expectWalk(R"({"b":{"f":{"g":{"h":1}}}})",
             "    0[main_loop]element: (key: \"b\", val: {\"f\":{\"g\":{\"h\":1}}}) path: H\n"
             "    0[do_loop]H-b\n"
             "    0[do_loop]childs: \n"
             "    0[do_loop]H-f [JObject] \n"
             "        1[main_loop]element: (key: \"g\", val: {\"h\":1}) path: H-b\n"
             "        1[do_loop]H-b-g\n"
             "        1[do_loop]childs: \n"
             "        1[do_loop]H-b-h [JInt] \n");
}

TEST(Walk, ArraysInArraysAndEmptyNames) {
  // An empty name still adds its dash, giving H- as the heading. The integer k is beyond 64 bits
  // and is listed with the kind JString, although its member line shows it without quotes.
  expectWalk(R"({"d":[[1]],"":{"":"v","k":99999999999999999999}})",
             "    0[main_loop]element: (key: \"d\", val: [[1]]) path: H\n"
             "    0[main_loop]element: (key: \"\", val: {\"\":\"v\",\"k\":99999999999999999999}) path: H\n"
             "        1[array_loop]Key: d\n"
             "        1[array_loop]Array Length1\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 1 ,subkind: JArraymainkind: JArray\n"
             "            2[array_loop]Key: \n"
             "            2[array_loop]Array Length1\n"
             "            2[array_loop]            2[array_loop]node : array_node_len: 0 ,subkind: "
             "JIntmainkind: JArray\n"
             "    0[do_loop]H-\n"
             "    0[do_loop]childs: \n"
             "    0[do_loop]H- [JString] \n"
             "    0[do_loop]H-k [JString] \n");
}

TEST(Walk, ElementPathsGrowByOneLevelPerArray) {
  // Each array adds -A- and its key. The outer one gives H-A-d, and the inner one, whose key is
  // empty, adds a bare -A-, so x is printed under H-A-d-A-.
  expectWalk(R"({"d":[[{"x":1}]]})",
             "    0[main_loop]element: (key: \"d\", val: [[{\"x\":1}]]) path: H\n"
             "        1[array_loop]Key: d\n"
             "        1[array_loop]Array Length1\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 1 ,subkind: JArraymainkind: JArray\n"
             "            2[array_loop]Key: \n"
             "            2[array_loop]Array Length1\n"
             "            2[array_loop]            2[array_loop]node : array_node_len: 1 ,subkind: "
             "JObjectmainkind: JArray\n"
             "                3[main_loop]element: (key: \"x\", val: 1) path: H-A-d-A-\n");
}

TEST(Walk, EmptyArrayLineIsContinuedByTheNextOutput) {
  // The bare prefix after the length of z has no newline, so the first do_loop prefix of o
  // continues that line, with depth 1 followed by depth 0.
  expectWalk(R"({"z":[],"o":{}})",
             "    0[main_loop]element: (key: \"z\", val: []) path: H\n"
             "    0[main_loop]element: (key: \"o\", val: {}) path: H\n"
             "        1[array_loop]Key: z\n"
             "        1[array_loop]Array Length0\n"
             "        1[array_loop]    0[do_loop]H-o\n"
             "    0[do_loop]childs: \n");
}

// A value that stands compact in the source goes out as it stands there; one
// that does not is written from the tree, its compact children again from the
// source. Either way the lines are those of the same document with blanks.
TEST(Walk, ValuesFromTheSourceAndFromTheTree) {
  const std::string text =
      R"({"a":{"b":[1,2],"c":"\/","d":{"e":9.2,"f":[{"g":"\u00e9"}]}},"h":{"i":[1.5,"\n"]},"j":[ 1]})";
  expectWalk(text,
             "    0[main_loop]element: (key: \"a\", val: {\"b\":[1,2],\"c\":\"/\",\"d\":{\"e\":9.199999999999999,"
             "\"f\":[{\"g\":\"\xC3\xA9\"}]}}) path: H\n"
             "    0[main_loop]element: (key: \"h\", val: {\"i\":[1.5,\"\\n\"]}) path: H\n"
             "    0[main_loop]element: (key: \"j\", val: [1]) path: H\n"
             "    0[do_loop]H-a\n"
             "    0[do_loop]childs: \n"
             "    0[do_loop]H-b [JArray] \n"
             "        1[array_loop]Key: \n"
             "        1[array_loop]Array Length2\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n"
             "        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n"
             "    0[do_loop]H-c [JString] \n"
             "    0[do_loop]H-d [JObject] \n"
             "        1[main_loop]element: (key: \"e\", val: 9.199999999999999) path: H-a\n"
             "        1[main_loop]element: (key: \"f\", val: [{\"g\":\"\xC3\xA9\"}]) path: H-a\n"
             "            2[array_loop]Key: f\n"
             "            2[array_loop]Array Length1\n"
             "            2[array_loop]            2[array_loop]node : array_node_len: 1 ,subkind: "
             "JObjectmainkind: JArray\n"
             "                3[main_loop]element: (key: \"g\", val: \"\xC3\xA9\") path: H-a-A-f\n"
             "    0[do_loop]H-h\n"
             "    0[do_loop]childs: \n"
             "    0[do_loop]H-i [JArray] \n"
             "        1[array_loop]Key: \n"
             "        1[array_loop]Array Length2\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JFloatmainkind: JArray\n"
             "        1[array_loop]node : array_node_len: 0 ,subkind: JStringmainkind: JArray\n"
             "        1[array_loop]Key: j\n"
             "        1[array_loop]Array Length1\n"
             "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n");
  // Blanks are added to the source only; the trace must stay the same to the byte.
  ChildResult spaced = walk(spacedJson(text));
  EXPECT_EQ(spaced.out, walk(text).out);
}

// A value written from the tree that is longer than the output buffer, with
// long compact children from the source, is the same line as from the tree alone.
TEST(Walk, LongValueWrittenFromTheTree) {
  const std::string compact = "[\"" + std::string(70000, 'c') + "\"]";
  // The \/ at the start rules out copying the outer array, while the 70000-letter array inside it
  // still stands compact. Each raw tab is written as the two characters \t, so the last string
  // alone grows to 140000 characters.
  const std::string text = "{\"a\":[\"\\/\"," + compact + ",\"" + std::string(70000, '\t') + "\"]}";
  ChildResult r = walk(text);
  const std::string spaced = spacedJson(text);
  json::Tree t = json::readJson(spaced);
  const std::string line =
      "    0[main_loop]element: (key: \"a\", val: " + json::compactText(t.root->members[0].value) + ") path: H\n";
  // Tabs and other control characters in the value are escaped, so the first newline in the output
  // is the end of the member line.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), line);
  EXPECT_EQ(r.out, walk(spacedJson(text)).out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// Rendered texts give every line the bytes it has without them: values that
// stand compact in the source, values written from the tree, long values that
// pass the output buffer, and a rendering that outgrows its foreseen storage.
TEST(Walk, RenderedTextsGiveTheSameTrace) {
  // In the third text each of the 5000 control characters turns into a six-character escape, 30000
  // characters from 5000 bytes, so the rendered text is much longer than its source. The last text
  // has a duplicate name and a number that is shortened when written.
  const std::string texts[] = {
      R"({"a":{"b":[1,2],"c":"\/","d":{"e":9.2,"f":[{"g":"\u00e9"}]}},"h":{"i":[1.5,"\n"]},"j":[ 1]})",
      "{\"a\":[\"\\/\",[\"" + std::string(70000, 'c') + "\"],\"" + std::string(70000, '\t') + "\"]}",
      "{\"x\":{\"y\":[\"" + std::string(5000, '\x01') + "\",{\"z\":[1e5,-0,{}]}]},\"w\":[[],[[\"\\u0041\"]]]}",
      R"([{"k":1,"k":2},{"l":[0.1,0.30000000000000004]}])",
  };
  for (const std::string& text : texts) {
    for (const std::string& source : {text, spacedJson(text)}) {
      ChildResult plain = walk(source);
      ChildResult rendered = walkRendered(source);
      EXPECT_EQ(rendered.out, plain.out) << source.substr(0, 200);
      EXPECT_EQ(rendered.err, "");
      EXPECT_EQ(rendered.exitStatus, 0);
    }
  }
  // The deepest chains, with a text at the bottom that makes the rendering
  // outgrow its storage there: the same trace, to the call-depth stop for the
  // arrays, whose walk takes two calls a level.
  for (const char* open : {"{\"a\":", "["}) {
    // The loop bound is inclusive, so there is one container more than kMaxLevel, the deepest
    // nesting the reader accepts. The blank before the string keeps the innermost container from
    // standing compact, and its 4000 control characters grow sixfold when written.
    std::string text;
    for (int i = 0; i <= json::kMaxLevel; ++i) text += open;
    text += " \"" + std::string(4000, '\x01') + "\"";
    for (int i = 0; i <= json::kMaxLevel; ++i) text += open[0] == '{' ? '}' : ']';
    ChildResult plain = walk(text);
    ChildResult rendered = walkRendered(text);
    EXPECT_EQ(rendered.out, plain.out) << open;
    // The array chain ends in an error in both runs, so the reports are compared with each other
    // instead of with an empty text.
    EXPECT_EQ(rendered.err, plain.err) << open;
    EXPECT_EQ(rendered.exitStatus, plain.exitStatus) << open;
  }
}

// The trace prefix of `depth`.
std::string at(int depth) { return std::string(4 * (depth + 1), ' ') + std::to_string(depth); }

// The lines of do_array_loop for `key`, an array holding one integer.
std::string oneIntegerArray(int depth, const std::string& key) {
  std::string p = at(depth) + "[array_loop]";
  // The prefix is doubled because the array step writes one after the length line and the first
  // element then writes its own.
  return p + "Key: " + key + "\n" + p + "Array Length1\n" + p + p +
         "node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n";
}

// More containers than the walk's first text table holds, both in one text (the
// first element's) and over the many texts of the later elements; every member
// line prints its own value.
TEST(Walk, MemberTextsOfManyContainers) {
  const int inner = 600;
  const int later = 2000;
  // The text and the expected value of "big" are built side by side from the same items, so the
  // long member line is checked in full. Each inner element is an object holding an array, which
  // makes 1200 containers inside one value; the 2000 later elements then bring two containers
  // each, spread over separate values.
  std::string text = "[{\"big\":[";
  std::string big = "[";
  for (int j = 0; j < inner; ++j) {
    std::string item = std::string(j ? "," : "") + "{\"a\":[" + std::to_string(j) + "]}";
    text += item;
    big += item;
  }
  text += "]}";
  big += "]";
  for (int i = 0; i < later; ++i) text += ",{\"k\":[" + std::to_string(i) + "]}";
  text += "]";

  const std::string element = at(0) + "[array_loop]node : array_node_len: 1 ,subkind: JObjectmainkind: JArray\n";
  // The length is later + 1 = 2001, because the element holding "big" comes first. The heading
  // ends in a bare prefix, which the first element line continues.
  std::string expected = at(0) + "[array_loop]Key: \n" + at(0) + "[array_loop]Array Length" +
                         std::to_string(later + 1) + "\n" + at(0) + "[array_loop]";
  expected += element + at(1) + "[main_loop]element: (key: \"big\", val: " + big + ") path: H-A-\n";
  expected += at(2) + "[array_loop]Key: big\n" + at(2) + "[array_loop]Array Length" + std::to_string(inner) + "\n" +
              at(2) + "[array_loop]";
  // Depth rises by one at each step: the elements of "big" are listed at 2, their members at 3 and
  // the arrays of those at 4. The path H-A--A-big has two dashes in a row because the root array's
  // key is empty.
  for (int j = 0; j < inner; ++j)
    expected += at(2) + "[array_loop]node : array_node_len: 1 ,subkind: JObjectmainkind: JArray\n" + at(3) +
                "[main_loop]element: (key: \"a\", val: [" + std::to_string(j) + "]) path: H-A--A-big\n" +
                oneIntegerArray(4, "a");
  for (int i = 0; i < later; ++i)
    expected += element + at(1) + "[main_loop]element: (key: \"k\", val: [" + std::to_string(i) + "]) path: H-A-\n" +
                oneIntegerArray(2, "k");
  ChildResult r = walk(text);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// A chain of objects as deep as the reader allows: one walk call per level.
TEST(Walk, DeepestObjectChainIsWalkedCompletely) {
  std::string text;
  // The inclusive bound opens kMaxLevel + 1 objects, counted from level 0 at the root. As
  // main_loop and do_loop take turns, main_loop at depth d handles level 2d.
  for (int i = 0; i <= json::kMaxLevel; ++i) text += "{\"a\":";
  text += "1";
  for (int i = 0; i <= json::kMaxLevel; ++i) text += "}";
  ChildResult r = walk(text);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  // Level 1000 is reached by main_loop at depth 500, with the path H-a-...-a.
  std::string last = "500[main_loop]element: (key: \"a\", val: 1) path: H";
  for (int i = 0; i < 500; ++i) last += "-a";
  last += "\n";
  // Depth 500 is indented by 4 * 501 = 2004 blanks. Checking the last line is enough to show that
  // the walk reached the bottom of the chain.
  EXPECT_EQ(lastLine(r.out), std::string(4 * 501, ' ') + last);
}

// Arrays directly in arrays cost two walk calls a level, so about 1000 of them
// reach the call-depth stop.
TEST(Walk, ArrayChainReachesTheCallDepthStop) {
  std::string text = std::string(1000, '[') + std::string(1000, ']');
  ChildResult r = walk(text);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"main_loop", "do_array_loop"}, "Error: call-depth limit of 2000 calls reached\n"));
  const std::string first =
      "    0[array_loop]Key: \n    0[array_loop]Array Length1\n    0[array_loop]    0[array_loop]";
  // Output written before the stop is kept, so the trace still begins with the outermost array.
  // Only this beginning is compared, not the place where the trace breaks off.
  EXPECT_EQ(r.out.substr(0, first.size()), first);
}

TEST(Walk, ClosedStdoutEndsAtTheNextTracePrefix) {
  ChildOptions closed;
  closed.closeStdout = true;
  // The second member makes sure that another prefix follows the first member's line; the report
  // is expected to name dbg_ml, called from main_loop.
  ChildResult r = walk(R"({"a":1,"b":2})", closed);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"main_loop", "dbg_ml"}, errorLine("errno: 9 `Bad file descriptor`", "IOError")));
}

TEST(Walk, FullDeviceEndsWithThePieceOutputError) {
  ChildOptions full;
  // This device can be opened, but writes to it fail for lack of space, so the error number is 28
  // here and not the 9 of a closed descriptor.
  full.stdoutPath = "/dev/full";
  ChildResult r = walk(R"({"a":{"b":1}})", full);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"main_loop"}, errorLine("errno: 28 `No space left on device`", "IOError")));
}

}  // namespace
