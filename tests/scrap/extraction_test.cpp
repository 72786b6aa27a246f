#include "scrap/extraction.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "html/reader.h"
#include "output/quoted_text.h"
#include "report/error.h"
#include "support/case_name.h"
#include "support/child_process.h"

namespace {

Descriptor testRule() {
  return Descriptor{"test", "p", "div", "class", "css-19re50j", "", "class", "css-svet6u", {}, false};
}

Descriptor scriptJsonRule() {
  return Descriptor{"script-json", "", "script", "type", "application/json", "", "", "", {}, true};
}

// Fields 2 to 8, name "r".
Descriptor rule(std::string html_tag, std::string context_tag, std::string context_attrs, std::string context_key,
                std::string contains_string, std::string aattrs, std::string attrs_key) {
  return Descriptor{"r",          std::move(html_tag),        std::move(context_tag),
                    std::move(context_attrs), std::move(context_key), std::move(contains_string),
                    std::move(aattrs),        std::move(attrs_key),   {},
                    false};
}

std::string header(std::size_t i, const Descriptor& d) {
  return "descriptor " + std::to_string(i) + " content: " + descriptorText(d) + "\n";
}

// Runs the extraction in a child; its stdout is the trace, then "--" and each
// descriptor's content, one quoted item a line, descriptors separated by "/".
ChildResult extract(const std::string& page, DescriptorList entry) {
  return runInChild([&] {
    html::Tree tree = html::readHtml(page);
    try {
      getEntryFromHtml(entry, tree.root);
    } catch (const Error& e) {
      writeReport(e);
      return 1;
    }
    std::string after = "--\n";
    for (std::size_t i = 0; i < entry.size(); ++i) {
      if (i > 0) after += "/\n";
      for (const std::string& item : entry[i].content) after += quotedText(item) + "\n";
    }
    std::fwrite(after.data(), 1, after.size(), stdout);
    return 0;
  });
}

std::string contentLines(const std::vector<std::string>& items) {
  std::string out = "--\n";
  for (const std::string& item : items) out += quotedText(item) + "\n";
  return out;
}

TEST(ContextSelection, ThreeDivsOfTheBuiltInRules) {
  std::string page =
      "<div class=\"css-19re50j\"><p class=\"css-svet6u\">Hello</p></div><div>text</div><div id=\"x\">t</div>";
  ChildResult r = extract(page, {testRule(), scriptJsonRule()});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, header(0, testRule()) +
                       "3\n"
                       "1\n"
                       "c.attrs[key]: css-19re50j\n"
                       "context_key_ MATCH\n"
                       "1\n"
                       "no attributes on this tag\n"
                       "1\n"
                       "c.attrs does not have the key: class\n"
                       "found key [class] in : <p class=\"css-svet6u\">Hello</p>\n"
                       "value: css-svet6u\n"
                       "KEY_MATCH\n" +
                       header(1, scriptJsonRule()) +
                       "0\n"
                       "No html_tag specified, return whole context as string\n"
                       "--\n\"Hello\"\n/\n");
}

struct SelectionCase {
  const char* label;
  std::string page;
  std::string contextAttrs;
  std::string contextKey;
  std::string trace;  // after the header
  std::vector<std::string> content;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.label; }

class ContextSelectionCases : public testing::TestWithParam<SelectionCase> {};

// The contexts are shown by collecting their inner text (empty html_tag).
TEST_P(ContextSelectionCases, TraceAndContexts) {
  const SelectionCase& c = GetParam();
  Descriptor d = rule("", "div", c.contextAttrs, c.contextKey, "", "", "");
  ChildResult r = extract(c.page, {d});
  EXPECT_EQ(r.out, header(0, d) + c.trace + "No html_tag specified, return whole context as string\n" +
                       contentLines(c.content));
}

// clang-format off
const SelectionCase kSelectionCases[] = {
    {"no filter prints nothing", "<div class=a>1</div><div>2</div>", "", "ignored", "", {"1", "2"}},
    {"no element of the tag", "<p>x</p><p>y</p>", "class", "", "0\n", {}},
    {"empty key selects every carrier", "<div class=a>1</div><div class>2</div><div id=c>3</div>", "class", "",
     "3\n1\nc.attrs[key]: a\n1\nc.attrs[key]: \n1\nc.attrs does not have the key: class\n", {"1", "2"}},
    {"empty value does not match a key", "<div class>1</div><div>2</div>", "class", "k",
     "2\n1\nc.attrs[key]: \nkey does NOT match\n1\nno attributes on this tag\n", {}},
    {"key and name are case-sensitive", "<div class=aKb>1</div><div Class=k>2</div><div class=xkz>3</div>", "class", "k",
     "3\n1\nc.attrs[key]: aKb\nkey does NOT match\n1\nc.attrs does not have the key: class\n"
     "1\nc.attrs[key]: xkz\ncontext_key_ MATCH\n", {"3"}},
    {"child count counts every node", "<div class=k> a<!--c--><b>x</b>\n</div><div class=k></div>", "class", "k",
     "2\n5\nc.attrs[key]: k\ncontext_key_ MATCH\n0\nc.attrs[key]: k\ncontext_key_ MATCH\n", {" ax\n", ""}},
    {"nested candidates, outer first", "<body><div class=k>a<div class=k>b</div></div></body>", "class", "k",
     "2\n2\nc.attrs[key]: k\ncontext_key_ MATCH\n1\nc.attrs[key]: k\ncontext_key_ MATCH\n", {"ab", "b"}},
    {"the root is never a context", "<div class=k>a<div class=k>b</div></div>", "class", "k",
     "1\n1\nc.attrs[key]: k\ncontext_key_ MATCH\n", {"b"}},
    {"values printed as they are", "<div class=\"a&quot;\tb\">x</div><p>", "class", "\t",
     "1\n1\nc.attrs[key]: a\"\tb\ncontext_key_ MATCH\n", {"x"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Filter, ContextSelectionCases, testing::ValuesIn(kSelectionCases), caseName<SelectionCase>);

TEST(ContextSelection, UpperCaseTagSelectsNothing) {
  Descriptor d = rule("", "DIV", "class", "", "", "", "");
  ChildResult r = extract("<div class=a>x</div><DIV class=b>y</DIV>", {d});
  EXPECT_EQ(r.out, header(0, d) + "0\nNo html_tag specified, return whole context as string\n--\n");
}

TEST(ContextSelection, EmptyListPrintsNothing) {
  ChildResult r = extract("x", {});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "--\n");
}

TEST(ContextSelection, PositionsAndHeadersAsReceived) {
  Descriptor first = rule("b", "div", "", "", "", "", "");
  first.content = {"kept"};
  Descriptor second = rule("", "div", "", "", "", "", "");
  ChildResult r = extract("<div><b>x</b></div><div>y</div>", {first, second});
  EXPECT_EQ(r.out, header(0, first) + header(1, second) +
                       "No html_tag specified, return whole context as string\n"
                       "--\n\"kept\"\n/\n\"x\"\n\"y\"\n");
}

TEST(ContextSelection, TextRootFailsAfterTheFirstHeader) {
  for (const char* contextAttrs : {"", "class"}) {
    Descriptor d = rule("p", "div", contextAttrs, "", "", "", "");
    ChildResult r = extract("only text", {d, d});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, header(0, d));
    std::size_t own = r.err.find(" getEntryFromHtml\n");
    std::size_t search = r.err.find(" descendantElements\n");
    ASSERT_NE(own, std::string::npos) << r.err;
    ASSERT_NE(search, std::string::npos) << r.err;
    EXPECT_LT(own, search);
    EXPECT_NE(r.err.find("Error: unhandled exception: the start node of the element search is not an element "
                         "[HtmlError]\n"),
              std::string::npos)
        << r.err;
  }
}

TEST(TargetStep, EmptyTargetTagEndsTheExtraction) {
  Descriptor whole = rule("", "div", "", "", "x", "class", "y");  // the rule fields have no effect here
  Descriptor later = rule("p", "div", "", "", "", "", "");
  ChildResult r = extract("<body><div class=y>a<b>x</b></div><div><!--c--></div><div>\n</div></body>", {whole, later});
  EXPECT_EQ(r.out, header(0, whole) +
                       "No html_tag specified, return whole context as string\n"
                       "--\n\"ax\"\n\"\"\n\"\\n\"\n/\n");
  ChildResult none = extract("<p>x</p>", {whole, later});
  EXPECT_EQ(none.out, header(0, whole) + "No html_tag specified, return whole context as string\n--\n/\n");
}

struct TargetCase {
  const char* label;
  std::string page;  // contexts: its div elements
  std::string html_tag;
  std::string contains_string;
  std::string aattrs;
  std::string attrs_key;
  std::string trace;  // after the header
  std::vector<std::string> content;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.label; }

class TargetRuleCases : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetRuleCases, TraceAndContent) {
  const TargetCase& c = GetParam();
  Descriptor d = rule(c.html_tag, "div", "", "", c.contains_string, c.aattrs, c.attrs_key);
  ChildResult r = extract(c.page, {d});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, header(0, d) + c.trace + contentLines(c.content));
}

// clang-format off
const TargetCase kTargetCases[] = {
    {"attribute rule, key matches: appends the inner text", "<body><div><p class=\"css-svet6u\">Hello</p></div></body>", "p", "", "class", "css-svet6u",
     "found key [class] in : <p class=\"css-svet6u\">Hello</p>\nvalue: css-svet6u\nKEY_MATCH\n", {"Hello"}},
    {"attribute rule, key does not match", "<body><div><p class=\"a\" id=x>Hello</p></div></body>", "p", "", "class", "b",
     "found key [class] in : <p class=\"a\" id=\"x\">Hello</p>\nvalue: a\n", {}},
    {"attribute rule, no attribute table: skipped", "<body><div><p>x</p></div></body>", "p", "x", "class", "x", "", {}},
    {"attribute rule, name differs in case: skipped, no pattern rule", "<body><div><p Class=x>x</p></div></body>", "p", "x", "class", "", "", {}},
    {"attribute rule with text test; attrs_key ignored", "<body><div><p class=zz>a <b>needle</b></p><p class=zz>other</p></div></body>", "p", "needle", "class", "nomatch",
     "found key [class] in : <p class=\"zz\">a <b>needle</b></p>\nvalue: zz\n and string(innerText): a needle\nATTRS MATCH\n"
     "found key [class] in : <p class=\"zz\">other</p>\nvalue: zz\n and string(innerText): other\n", {"a needle"}},
    {"attribute rule alone appends the value", "<body><div><p class>x</p><p class=v>y</p></div></body>", "p", "", "class", "",
     "found key [class] in : <p class=\"\">x</p>\nvalue: \nfound key [class] in : <p class=\"v\">y</p>\nvalue: v\n", {"", "v"}},
    {"pattern rule", "<body><div><p>xab</p><p>AB</p><p></p><p>ab</p></div></body>", "p", "ab", "", "",
     " string(innerText): xab\nPATTERN MATCH\n string(innerText): AB\n string(innerText): \n string(innerText): ab\nPATTERN MATCH\n", {"xab", "ab"}},
    {"pattern rule: needle at start and end, case-sensitive", "<body><div><p>Nea</p><p>aNe</p><p>ne</p></div></body>", "p", "Ne", "", "",
     " string(innerText): Nea\nPATTERN MATCH\n string(innerText): aNe\nPATTERN MATCH\n string(innerText): ne\n", {"Nea", "aNe"}},
    {"no attribute and no text test: passed over", "<body><div><p class=x>x</p></div></body>", "p", "", "", "x", "", {}},
    {"upper-case target tag finds nothing", "<body><div><p class=x>x</p></div></body>", "P", "", "class", "", "", {}},
    {"contexts without targets", "<body><div><i>x</i></div></body>", "p", "", "class", "", "", {}},
    {"a context is a target of an enclosing context", "<body><div><div class=a>x</div></div></body>", "div", "", "class", "",
     "found key [class] in : <div class=\"a\">x</div>\nvalue: a\n", {"a"}},
    {"a target inside two contexts is visited twice", "<body><div><div><p class=a>x</p></div></div></body>", "p", "", "class", "",
     "found key [class] in : <p class=\"a\">x</p>\nvalue: a\nfound key [class] in : <p class=\"a\">x</p>\nvalue: a\n", {"a", "a"}},
    {"targets inside targets", "<body><div><span>a<span>b</span></span></div></body>", "span", "b", "", "",
     " string(innerText): ab\nPATTERN MATCH\n string(innerText): b\nPATTERN MATCH\n", {"ab", "b"}},
    {"XML text over several lines", "<body><div><ul class=x><li>1</li></ul></div></body>", "ul", "", "class", "",
     "found key [class] in : <ul class=\"x\">\n  <li>1</li>\n</ul>\nvalue: x\n", {"x"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rules, TargetRuleCases, testing::ValuesIn(kTargetCases), caseName<TargetCase>);

TEST(Extraction, HundredThousandLevelsDeep) {
  std::string page = "<body><div class=\"css-19re50j\">";
  for (int i = 0; i < 100000; ++i) page += "<span>";
  page += "<p class=\"css-svet6u\">deep</p><script type=\"application/json\">{\"a\":1}</script>";
  ChildResult r = extract(page, {testRule(), scriptJsonRule()});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, header(0, testRule()) +
                       "1\n1\nc.attrs[key]: css-19re50j\ncontext_key_ MATCH\n"
                       "found key [class] in : <p class=\"css-svet6u\">deep</p>\nvalue: css-svet6u\nKEY_MATCH\n" +
                       header(1, scriptJsonRule()) +
                       "1\n1\nc.attrs[key]: application/json\ncontext_key_ MATCH\n"
                       "No html_tag specified, return whole context as string\n"
                       "--\n\"deep\"\n/\n\"{\\\"a\\\":1}\"\n");
}

}  // namespace
