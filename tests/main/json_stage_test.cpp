/*
 * Exercises the stage that takes the JSON text from the collected content of the rules, parses it
 * and walks it. The stage runs in a child process, so an error it raises shows as a report on
 * standard error and exit status 1 instead of ending the test program. Each such test fills the
 * content of entry 1, then compares the child's output, error text and status.
 */
#include "main/json_stage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "main/builtin_rules.h"
#include "support/report_match.h"
#include "support/reported_run.h"

namespace {

// The built-in rules with content collected for "script-json".
DescriptorList entryWith(const std::vector<std::string>& content) {
  DescriptorList entry = builtInRules();
  // Entry 1 is where the stage looks for its text; with an empty list it stays without content,
  // which is the index error case.
  for (const std::string& item : content) entry[1].content.emplace_back(item);
  return entry;
}

// Runs the stage in a child; an error ends it with the report, as in the driver.
ChildResult stage(const DescriptorList& entry, std::string* jsonText = nullptr) {
  return runReported([&] {
    std::string_view jsonString;
    json::Tree jsonNode;
    jsonStage(entry, jsonString, jsonNode);
    // jsonString exists only in the child, so a mismatch travels to the parent as text on standard
    // error, which the caller expects to be empty.
    if (jsonText != nullptr) std::fputs(jsonString == *jsonText ? "" : "jsonString differs", stderr);
  });
}

TEST(JsonStage, WalksTheFirstCollectedText) {
  std::string first = "{\"a\":1} // the page's document\n";
  // The second text would add a line for "b" if it were walked. The trailing comment is accepted
  // by the reader and stays part of jsonString.
  ChildResult r = stage(entryWith({first, "{\"b\":2}"}), &first);
  EXPECT_EQ(r.out, "    0[main_loop]element: (key: \"a\", val: 1) path: H\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(JsonStage, ReadsAViewOfThePageInPlace) {
  const std::string page = "<script>{\"a\":1}</script>";
  DescriptorList entry = builtInRules();
  // Offset 8 is the length of the opening tag and 7 that of {"a":1}.
  entry[1].content.push_back(ContentText::viewOf(std::string_view(page).substr(8, 7)));
  ChildResult r = runReported([&] {
    std::string_view jsonString;
    json::Tree jsonNode;
    jsonStage(entry, jsonString, jsonNode);
    // Comparing the address as well as the size shows that no copy was made; equal characters
    // would not prove it.
    if (jsonString.data() != page.data() + 8 || jsonString.size() != 7)
      std::fputs("jsonString is not the page's", stderr);
  });
  EXPECT_EQ(r.out, "    0[main_loop]element: (key: \"a\", val: 1) path: H\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(JsonStage, EmptyContentIsAnIndexError) {
  ChildResult r = stage(entryWith({}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"jsonStage"}, errorLine("index out of bounds, the container is empty", "IndexDefect")));
}

TEST(JsonStage, ReaderErrorsEndTheStage) {
  // The third text fails at its eighth character, the semicolon after a complete document.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"", "input(1, 0) Error: { expected"},
      {" \n ", "input(2, 1) Error: { expected"},
      {"{\"a\":1};", "input(1, 8) Error: EOF expected"},
  };
  for (const Case& c : cases) {
    ChildResult r = stage(entryWith({c.text}));
    // Parsing finishes before the walk starts, so a reader error leaves no partial trace.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(isReport(r.err, {"jsonStage", "readJson"}, errorLine(c.message, "JsonParsingError")));
  }
}

TEST(JsonStage, ScalarDocumentPrintsNothing) {
  ChildResult r = stage(entryWith({"42"}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(JsonStage, CleanUpReturnsTheTextUnchanged) {
  const char bytes[] = "\xEF\xBB\xBF {\"a\" : \"\\u00e9\"}\r\n\0x";
  // The explicit size keeps the embedded NUL and the x after it, and drops only the literal's own
  // terminator.
  std::string text(bytes, sizeof bytes - 1);
  EXPECT_EQ(cleanJsonText(text), text);
}

}  // namespace
