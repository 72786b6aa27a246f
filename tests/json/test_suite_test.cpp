// The public JSON test suite through the reader and the walk: nothing breaks,
// valid documents parse, invalid ones fail unless the reader accepts them by
// design, and the implementation-defined ones go the way listed here.
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"
#include "main/walk.h"
#include "output/output.h"
#include "report/error.h"
#include "support/spaced_json.h"

namespace {

// Invalid JSON that the reader accepts, with the reason.
const std::map<std::string, std::string> kAcceptedByDesign = {
    {"n_array_extra_comma.json", "trailing comma"},
    {"n_array_number_and_comma.json", "trailing comma"},
    {"n_object_trailing_comma.json", "trailing comma"},
    {"n_object_lone_continuation_byte_in_key_and_trailing_comma.json", "trailing comma; bytes taken as they are"},
    {"n_object_trailing_comment.json", "comment"},
    {"n_object_trailing_comment_slash_open.json", "comment"},
    {"n_structure_object_with_comment.json", "comment"},
    {"n_array_just_minus.json", "lone minus kept as text"},
    {"n_number_0.3e+.json", "number kept as text"},
    {"n_number_0.3e.json", "number kept as text"},
    {"n_number_0_capital_E+.json", "number kept as text"},
    {"n_number_0_capital_E.json", "number kept as text"},
    {"n_number_0e+.json", "number kept as text"},
    {"n_number_0e.json", "number kept as text"},
    {"n_number_1.0e+.json", "number kept as text"},
    {"n_number_1.0e-.json", "number kept as text"},
    {"n_number_1.0e.json", "number kept as text"},
    {"n_number_9.e+.json", "number kept as text"},
    {"n_number_-2..json", "float read as strtod reads it"},
    {"n_number_0.e1.json", "float read as strtod reads it"},
    {"n_number_2.e+3.json", "float read as strtod reads it"},
    {"n_number_2.e-3.json", "float read as strtod reads it"},
    {"n_number_2.e3.json", "float read as strtod reads it"},
    {"n_number_neg_real_without_int_part.json", "float read as strtod reads it"},
    {"n_number_real_without_fractional_part.json", "float read as strtod reads it"},
    {"n_number_-01.json", "leading zeros allowed"},
    {"n_number_neg_int_starting_with_zero.json", "leading zeros allowed"},
    {"n_number_with_leading_zero.json", "leading zeros allowed"},
    {"n_multidigit_number_then_00.json", "a zero byte ends the text"},
    {"n_string_unescaped_newline.json", "bytes inside strings taken as they are"},
    {"n_string_unescaped_tab.json", "bytes inside strings taken as they are"},
};

// Implementation-defined documents that the reader rejects (the rest parse:
// huge numbers become infinities, zeros or texts; bad UTF-8 and surrogates
// pass as bytes or U+FFFD; 500 nested arrays are within the bound).
const std::set<std::string> kImplementationDefinedRejected = {
    "i_string_UTF-16LE_with_BOM.json",  // UTF-16: a zero byte ends the text
    "i_string_utf16BE_no_BOM.json",
    "i_string_utf16LE_no_BOM.json",
};

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sends standard output to /dev/null while it lives.
struct DiscardedOutput {
  DiscardedOutput() {
    std::fflush(stdout);
    flushOutput();
    saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~DiscardedOutput() {
    std::fflush(stdout);
    flushOutput();
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  int saved;
};

TEST(JsonTestSuite, EveryFileThroughReaderAndWalk) {
  std::filesystem::path dir = std::filesystem::path(TEST_DATA_DIR) / "jsontestsuite/test_parsing";
  std::map<std::string, bool> accepted;
  {
    DiscardedOutput discard;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
      std::string text = fileText(f.path());
      try {
        json::Tree tree = json::readJson(text);
        main_loop(*tree.root, 0, "H");
        accepted[f.path().filename().string()] = true;
      } catch (const JsonError& e) {
        EXPECT_TRUE(e.message.starts_with("input(")) << e.message;
        accepted[f.path().filename().string()] = false;
      }
    }
  }
  ASSERT_EQ(accepted.size(), 318u);
  for (const auto& [name, ok] : accepted) {
    if (name.starts_with("y_")) {
      EXPECT_TRUE(ok) << name;
    } else if (name.starts_with("n_")) {
      EXPECT_EQ(ok, kAcceptedByDesign.contains(name)) << name;
    } else {
      EXPECT_EQ(ok, !kImplementationDefinedRejected.contains(name)) << name;
    }
  }
}

// Every object and array of `a` has the compact text of the same one in `b`.
void expectSameCompactTexts(const json::Node& a, const json::Node& b, const std::string& name) {
  ASSERT_EQ(a.kind, b.kind) << name;
  if (a.kind != json::Kind::Object && a.kind != json::Kind::Array) return;
  EXPECT_EQ(json::compactText(a), json::compactText(b)) << name;
  ASSERT_EQ(a.size, b.size) << name;
  for (std::uint32_t i = 0; i < a.size; ++i) {
    if (a.kind == json::Kind::Object) expectSameCompactTexts(a.members[i].value, b.members[i].value, name);
    else expectSameCompactTexts(a.elements[i], b.elements[i], name);
  }
}

// The compact texts that come from the source are the ones written from the
// tree: each document against itself with blanks after every structural byte.
TEST(JsonTestSuite, CompactTextsFromTheSourceAreTheWrittenOnes) {
  std::filesystem::path dir = std::filesystem::path(TEST_DATA_DIR) / "jsontestsuite/test_parsing";
  int compared = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    std::string text = fileText(f.path());
    std::string spaced = spacedJson(text);
    try {
      json::Tree tree = json::readJson(text);
      json::Tree other = json::readJson(spaced);
      expectSameCompactTexts(*tree.root, *other.root, f.path().filename().string());
      ++compared;
    } catch (const JsonError&) {
    }
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
