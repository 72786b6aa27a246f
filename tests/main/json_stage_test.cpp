#include "main/json_stage.h"

#include <gtest/gtest.h>

#include <string>

#include "report/error.h"
#include "report/fatal.h"
#include "support/child_process.h"

namespace {

DescriptorList entryWith(std::vector<std::string> content) {
  DescriptorList entry;
  appendDescriptor(entry, Descriptor{"test", "p", "div", "class", "css-19re50j", "", "class", "css-svet6u", {}, false});
  appendDescriptor(entry, Descriptor{"script-json", "", "script", "type", "application/json", "", "", "", std::move(content), true});
  return entry;
}

// Runs the stage in a child; an error ends it with the report, as in the driver.
ChildResult stage(const DescriptorList& entry, std::string* jsonText = nullptr) {
  return runInChild([&] {
    installFatalHandlers();
    std::string_view jsonString;
    json::Tree jsonNode;
    try {
      jsonStage(entry, jsonString, jsonNode);
    } catch (const Error& e) {
      writeReport(e);
      return 1;
    }
    if (jsonText != nullptr) std::fputs(jsonString == *jsonText ? "" : "jsonString differs", stderr);
    return 0;
  });
}

std::string lastLine(const std::string& s) {
  std::size_t at = s.rfind('\n', s.size() - 2);
  return at == std::string::npos ? s : s.substr(at + 1);
}

TEST(JsonStage, WalksTheFirstCollectedText) {
  std::string first = "{\"a\":1} // the page's document\n";
  ChildResult r = stage(entryWith({first, "{\"b\":2}"}), &first);
  EXPECT_EQ(r.out, "    0[main_loop]element: (key: \"a\", val: 1) path: H\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(JsonStage, EmptyContentIsAnIndexError) {
  ChildResult r = stage(entryWith({}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(lastLine(r.err), "Error: unhandled exception: index out of bounds, the container is empty [IndexDefect]\n");
  EXPECT_NE(r.err.find("jsonStage"), std::string::npos);
}

TEST(JsonStage, ReaderErrorsEndTheStage) {
  struct Case {
    std::string text, line;
  } cases[] = {
      {"", "Error: unhandled exception: input(1, 0) Error: { expected [JsonParsingError]\n"},
      {" \n ", "Error: unhandled exception: input(2, 1) Error: { expected [JsonParsingError]\n"},
      {"{\"a\":1};", "Error: unhandled exception: input(1, 8) Error: EOF expected [JsonParsingError]\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = stage(entryWith({c.text}));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(lastLine(r.err), c.line);
  }
}

TEST(JsonStage, ScalarDocumentPrintsNothing) {
  ChildResult r = stage(entryWith({"42"}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(JsonStage, CleanUpReturnsTheTextUnchanged) {
  const char bytes[] = "\xEF\xBB\xBF {\"a\" : \"\\u00e9\"}\r\n\0x";
  std::string text(bytes, sizeof bytes - 1);
  EXPECT_EQ(cleanJsonText(text), text);
}

}  // namespace
