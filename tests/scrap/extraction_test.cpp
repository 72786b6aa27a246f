/*
 * Checks the extraction against literal expected output. Each test pairs a page with descriptors,
 * and a forked child reads the page, runs getEntryFromHtml and prints what was collected. The
 * parent then compares the child's stdout with a trace assembled from header lines, count and
 * match lines, and quoted content. The tables split the work by stage: how contexts are chosen,
 * how targets inside them are tested, whether an item views the page or owns its bytes, and how
 * nesting repeats visits. The last tests run the same path on very deep pages.
 */
#include "scrap/extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "html/reader.h"
#include "main/builtin_rules.h"
#include "output/quoted_text.h"
#include "support/case_name.h"
#include "support/report_match.h"
#include "support/reported_run.h"
#include "support/sanitizer.h"

namespace {

// Fields 2 to 8, name "r".
Descriptor rule(std::string html_tag, std::string context_tag, std::string context_attrs, std::string context_key,
                std::string contains_string, std::string aattrs, std::string attrs_key) {
  // The values are positional and seven neighbours share one type, so a swapped pair still
  // compiles and merely builds a different rule. The content list starts empty, so whatever a test
  // reads back was put there by the extraction.
  return Descriptor{"r",
                    std::move(html_tag),
                    std::move(context_tag),
                    std::move(context_attrs),
                    std::move(context_key),
                    std::move(contains_string),
                    std::move(aattrs),
                    std::move(attrs_key),
                    {},
                    false};
}

// Expected headers are built with descriptorText itself, so the comparisons fix where a header
// appears and which descriptor it belongs to, while the wording inside is taken as given.
std::string header(std::size_t i, const Descriptor& d) {
  return "descriptor " + std::to_string(i) + " content: " + descriptorText(d) + "\n";
}

// Runs the extraction in a child; its stdout is the trace, then "--" and each
// descriptor's content, one quoted item a line, descriptors separated by "/".
// The content is read after the tree is gone: it may view the page, nothing else.
ChildResult extract(const std::string& page, DescriptorList entry) {
  // The lambda works on the child's copy of entry. Nothing it collects reaches the parent's
  // memory, which is why the content has to be printed before the child ends.
  return runReported([&] {
    {
      html::Tree tree = html::readHtml(page);
      getEntryFromHtml(entry, tree);
    }
    std::string after = "--\n";
    for (std::size_t i = 0; i < entry.size(); ++i) {
      // The separator goes before every descriptor but the first, so n descriptors give n - 1 of
      // them. One item "a" followed by an empty descriptor prints --, then "a", then /, and the
      // closing / is the sole sign of the second one.
      if (i > 0) after += "/\n";
      for (const ContentText& item : entry[i].content) after += quotedText(item.text()) + "\n";
    }
    // The length is passed explicitly, so the write does not depend on a terminating zero.
    std::fwrite(after.data(), 1, after.size(), stdout);
  });
}

// Writes no "/" line, so it fits lists of exactly one descriptor. An empty vector gives just the
// "--" line, whereas a vector holding one empty string adds a line with two quotes; the tables
// rely on that difference.
std::string contentLines(const std::vector<std::string>& items) {
  std::string out = "--\n";
  for (const std::string& item : items) out += quotedText(item) + "\n";
  return out;
}

// The leading 3 counts the divs, and each 1 after it is the child count of one div. The first div
// passes the filter, the second has no attributes, and the third has an id but no class, so a
// single paragraph is tested. The second descriptor finds no script, prints 0 and leaves nothing
// after the "/".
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

// One page and one context filter, with the trace and the contexts they should give. The target
// tag is left empty by the test, so the content column shows the chosen contexts directly.
struct SelectionCase {
  // Labels become test names through caseName, so they must stay distinct once punctuation and
  // spaces are turned into underscores: "a-b" and "a b" would both be a_b, and GoogleTest refuses
  // duplicate names.
  const char* label;
  // A div that is the page's one top-level element becomes the root and is not selected. Pages
  // that need such a div as a context give it a sibling or wrap it in a body, as the lone trailing
  // <p> does in one case.
  std::string page;
  // Empty switches the filter off: all divs below the root are taken, no counts are printed, and
  // contextKey has no effect.
  std::string contextAttrs;
  // Matched as a case-sensitive part of the attribute value: k is found in xkz but not in aKb. An
  // empty key accepts each div that carries the attribute, even with an empty value, and then no
  // match line is printed.
  std::string contextKey;
  // With a filter this starts with the number of divs, then gives a child count and an attribute
  // line for each, plus a verdict if there is a key. Text, comments and elements all count as
  // children: the 5 in "child count counts every node" is the space, a, the comment, the b element
  // and the newline.
  std::string trace;  // after the header
  // Inner texts in document order, one for each chosen div. A chosen div without text still
  // contributes an empty string, so an empty item and a missing item mean different things.
  std::vector<std::string> content;
};

// GoogleTest finds this overload through the namespace of the parameter type, so it has to stay
// beside the struct. Without it a failing case would be shown as raw bytes instead of its label.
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

// One of the two divs is written in capitals in the page, and the count is still 0. HTML tag names
// are lower case in the tree however the page spells them, and the descriptor's tag is compared
// without folding its case.
TEST(ContextSelection, UpperCaseTagSelectsNothing) {
  Descriptor d = rule("", "DIV", "class", "", "", "", "");
  ChildResult r = extract("<div class=a>x</div><DIV class=b>y</DIV>", {d});
  EXPECT_EQ(r.out, header(0, d) + "0\nNo html_tag specified, return whole context as string\n--\n");
}

// The page is bare text, which makes a search fail in TextRootFailsAfterTheFirstHeader. With no
// descriptors no search starts, so the same kind of page ends with status 0.
TEST(ContextSelection, EmptyListPrintsNothing) {
  ChildResult r = extract("x", {});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "--\n");
}

// The first descriptor names a target tag but has neither an attribute nor a text test, so it
// visits the b element silently and adds nothing. The second one still gets its own header,
// numbered 1, and collects both divs.
TEST(ContextSelection, PositionsAndHeadersAsReceived) {
  Descriptor first = rule("b", "div", "", "", "", "", "");
  // Content present before the run must survive it: the extraction appends to the list and does
  // not clear it, so "kept" is expected in the output.
  first.content = {std::string("kept")};
  Descriptor second = rule("", "div", "", "", "", "", "");
  ChildResult r = extract("<div><b>x</b></div><div>y</div>", {first, second});
  EXPECT_EQ(r.out, header(0, first) + header(1, second) +
                       "No html_tag specified, return whole context as string\n"
                       "--\n\"kept\"\n/\n\"x\"\n\"y\"\n");
}

// The descriptor is given twice so that a missing second header shows the run stopping at the
// first. The error also leaves the child before the "--" line is written, hence an output of one
// header and nothing more.
TEST(ContextSelection, TextRootFailsAfterTheFirstHeader) {
  // The search for contexts comes before any filtering, so both settings fail at the same point,
  // and the filtered one does not get as far as printing a count.
  for (const char* contextAttrs : {"", "class"}) {
    Descriptor d = rule("p", "div", contextAttrs, "", "", "", "");
    ChildResult r = extract("only text", {d, d});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, header(0, d));
    EXPECT_TRUE(isReport(r.err, {"getEntryFromHtml", "descendantElements"},
                         errorLine("the start node of the element search is not an element", "HtmlError")));
  }
}

// A descriptor without a target tag ends the whole run and not just its own turn. The expected
// output has no header for the second descriptor, whose content stays empty after the "/".
TEST(TargetStep, EmptyTargetTagEndsTheExtraction) {
  Descriptor whole = rule("", "div", "", "", "x", "class", "y");  // the rule fields have no effect here
  Descriptor later = rule("p", "div", "", "", "", "", "");
  // Three contexts give three items: a<b>x</b> joins to ax, a div holding nothing but a comment
  // gives an empty text, and the newline is kept untrimmed.
  ChildResult r = extract("<body><div class=y>a<b>x</b></div><div><!--c--></div><div>\n</div></body>", {whole, later});
  EXPECT_EQ(r.out, header(0, whole) +
                       "No html_tag specified, return whole context as string\n"
                       "--\n\"ax\"\n\"\"\n\"\\n\"\n/\n");
  // The run ends in the same way when no context was found: the message is printed, nothing is
  // collected and the later descriptor is not reached.
  ChildResult none = extract("<p>x</p>", {whole, later});
  EXPECT_EQ(none.out, header(0, whole) + "No html_tag specified, return whole context as string\n--\n/\n");
}

// One page and one target rule. The three rule fields together choose the branch: aattrs selects
// the attribute rule, contains_string alone selects the pattern rule, and with both of them empty
// a target is passed over without output.
struct TargetCase {
  const char* label;
  std::string page;  // contexts: its div elements
  // Searched at any depth below a context. The context itself is not among its own targets, but it
  // can be a target of a context around it.
  std::string html_tag;
  // A case-sensitive part of the inner text. Combined with aattrs it decides the match in place of
  // attrs_key; a target lacking the attribute is skipped and does not fall back to the pattern
  // rule.
  std::string contains_string;
  // The attribute a target must carry, its name compared with case. If both other rule fields are
  // empty, the attribute's value is collected rather than the inner text, so class=v on a
  // paragraph reading y gives v.
  std::string aattrs;
  // Looked at when aattrs is set and contains_string is empty. A match collects the inner text; a
  // failed match prints the element and its value but no verdict line.
  std::string attrs_key;
  // The element is printed as XML, so the expected text differs from the page: id=x comes back as
  // id="x", and nested elements may be spread over indented lines.
  std::string trace;  // after the header
  // One item for each visit that matched, not for each element: a paragraph inside two nested
  // contexts appears twice.
  std::vector<std::string> content;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.label; }

class TargetRuleCases : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetRuleCases, TraceAndContent) {
  const TargetCase& c = GetParam();
  // The context filter is left empty, so no count lines are printed and the trace begins with the
  // first target.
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

// Whether each collected item views the page or holds its own bytes. An
// inner text whose texts are page bytes back to back is a view; one with a
// decoded reference, or with texts apart in the page, is a string of its own.
struct KindCase {
  const char* label;
  std::string page;
  Descriptor rule;
  // The page writes a&amp;b, so the decoded a&b cannot be a view and is "own"; a<!--c-->b is "own"
  // because its two texts lie apart. An attribute value is "own" even if the page holds the same
  // bytes.
  std::string kinds;  // each item quoted, then "view" or "own"
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

class CollectedKindCases : public testing::TestWithParam<KindCase> {};

// Does not go through extract, because the check needs the items themselves and their addresses,
// not their printed text.
TEST_P(CollectedKindCases, ViewOnlyWhereThePageHoldsTheText) {
  const KindCase& c = GetParam();
  // Declared outside the inner block so that the items outlive the tree. Their text is examined
  // after the tree is destroyed, when a view can rest on nothing but the page.
  DescriptorList entry{c.rule};
  ChildResult r = runReported([&] {
    {
      // The tree must be read from c.page itself: the address check below uses this string's
      // range, and a view into a copy of it would count as lying elsewhere.
      html::Tree tree = html::readHtml(c.page);
      getEntryFromHtml(entry, tree);
    }
    // On standard error, apart from the trace.
    auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
    std::string kinds;
    for (const ContentText& item : entry[0].content) {
      std::string_view t = item.text();
      // Addresses are compared as integers because ordering pointers into unrelated objects has no
      // specified result. For a page of 20 bytes at 1000, a view of 3 bytes at 1012 passes, since
      // 1012 >= 1000 and 1015 <= 1020; the <= admits a view that ends with the page.
      bool inPage = address(t.data()) >= address(c.page.data()) &&
                    address(t.data()) + t.size() <= address(c.page.data()) + c.page.size();
      // The stored alternative is asked first, so owned bytes are never judged by address. No case
      // expects "view elsewhere", which makes a view into other memory fail the comparison.
      const char* kind = !std::holds_alternative<std::string_view>(item.bytes) ? " own\n"
                         : inPage                                              ? " view\n"
                                                                               : " view elsewhere\n";
      kinds += quotedText(t) + kind;
    }
    std::fwrite(kinds.data(), 1, kinds.size(), stderr);
  });
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, c.kinds);
}

// clang-format off
const KindCase kKindCases[] = {
    {"script text with its leading whitespace node", "<body><script type=\"application/json\">\n  {\"a\":\"&amp;\"}</script></body>",
     scriptJsonRule(), "\"\\n  {\\\"a\\\":\\\"&amp;\\\"}\" view\n"},
    {"context texts", "<body><div>a b</div><div>a&amp;b</div><div>&#65;&#66;</div><div>&lt;&gt;</div><div>&amp;</div>"
     "<div>&#65;</div><div>a<!--c-->b</div><div>a<i>b</i></div><div><i>ab</i></div></body>",
     rule("", "div", "", "", "", "", ""),
     "\"a b\" view\n\"a&b\" own\n\"AB\" own\n\"<>\" own\n\"&\" own\n\"A\" own\n\"ab\" own\n\"ab\" own\n\"ab\" view\n"},
    {"escapable raw text decodes", "<body><title> a&amp;b</title><title> ab</title></body>",
     rule("", "title", "", "", "", "", ""), "\" a&b\" own\n\" ab\" view\n"},
    {"pattern rule", "<body><div><p>xab</p><p>a&#98;</p><p><b>a</b>b</p></div></body>",
     rule("p", "div", "", "", "ab", "", ""), "\"xab\" view\n\"ab\" own\n\"ab\" own\n"},
    {"attribute rule with text test", "<body><div><p class=k>xab</p><p class=k>&#97;b</p></div></body>",
     rule("p", "div", "", "", "ab", "class", ""), "\"xab\" view\n\"ab\" own\n"},
    {"attribute rule with key", "<body><div><p class=k>\tab</p><p class=k>a<!---->b</p></div></body>",
     rule("p", "div", "", "", "", "class", "k"), "\"\\tab\" view\n\"ab\" own\n"},
    {"attribute values are copies", "<body><div><p class=k>x</p><p class=\"&amp;\">y</p></div></body>",
     rule("p", "div", "", "", "", "class", ""), "\"k\" own\n\"&\" own\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Items, CollectedKindCases, testing::ValuesIn(kKindCases), caseName<KindCase>);

// Nested contexts and targets: the order in which targets are visited, and
// what each visit prints and collects.
struct NestedCase {
  const char* label;
  std::string page;
  // A whole descriptor rather than separate fields, so a case can vary the context filter together
  // with the target rule.
  Descriptor rule;
  std::string trace;  // after the header
  // Contexts are handled one after another, outermost first, and each walks all targets below it.
  // In the first case the outer div yields a to f, the next b to e and the innermost d: 11 items
  // from 6 paragraphs.
  std::vector<std::string> content;
};

void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.label; }

class NestedCases : public testing::TestWithParam<NestedCase> {};

TEST_P(NestedCases, TraceAndContent) {
  const NestedCase& c = GetParam();
  ChildResult r = extract(c.page, {c.rule});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, header(0, c.rule) + c.trace + contentLines(c.content));
}

// clang-format off
const NestedCase kNestedCases[] = {
    {"nested contexts each holding targets",
     "<body><p class=out>0</p><div class=k><p class=a>1</p><div class=k><p class=b>2</p><div id=n><p class=c>3</p></div>"
     "<div class=k><p class=d>4</p></div><p class=e>5</p></div><p class=f>6</p></div><div class=k></div><p class=g>7</p></body>",
     rule("p", "div", "class", "k", "", "class", ""),
     "5\n"
     "3\nc.attrs[key]: k\ncontext_key_ MATCH\n"
     "4\nc.attrs[key]: k\ncontext_key_ MATCH\n"
     "1\nc.attrs does not have the key: class\n"
     "1\nc.attrs[key]: k\ncontext_key_ MATCH\n"
     "0\nc.attrs[key]: k\ncontext_key_ MATCH\n"
     "found key [class] in : <p class=\"a\">1</p>\nvalue: a\n"
     "found key [class] in : <p class=\"b\">2</p>\nvalue: b\n"
     "found key [class] in : <p class=\"c\">3</p>\nvalue: c\n"
     "found key [class] in : <p class=\"d\">4</p>\nvalue: d\n"
     "found key [class] in : <p class=\"e\">5</p>\nvalue: e\n"
     "found key [class] in : <p class=\"f\">6</p>\nvalue: f\n"
     "found key [class] in : <p class=\"b\">2</p>\nvalue: b\n"
     "found key [class] in : <p class=\"c\">3</p>\nvalue: c\n"
     "found key [class] in : <p class=\"d\">4</p>\nvalue: d\n"
     "found key [class] in : <p class=\"e\">5</p>\nvalue: e\n"
     "found key [class] in : <p class=\"d\">4</p>\nvalue: d\n",
     {"a", "b", "c", "d", "e", "f", "b", "c", "d", "e", "d"}},
    {"targets under several contexts, key rule",
     "<body><div><p>no attrs</p><div><p class=css-svet6u>in <b>two</b></p><p id=x>other</p></div>"
     "<p class=\"x css-svet6u\">outer</p></div><p class=css-svet6u>none</p></body>",
     rule("p", "div", "", "", "", "class", "css-svet6u"),
     "found key [class] in : <p class=\"css-svet6u\">in <b>two</b></p>\nvalue: css-svet6u\nKEY_MATCH\n"
     "found key [class] in : <p class=\"x css-svet6u\">outer</p>\nvalue: x css-svet6u\nKEY_MATCH\n"
     "found key [class] in : <p class=\"css-svet6u\">in <b>two</b></p>\nvalue: css-svet6u\nKEY_MATCH\n",
     {"in two", "outer", "in two"}},
    {"contexts inside targets",
     "<body><span title=s0><div><span title=s1>a<div><span title=s2>b</span></div></span><span>no title</span></div></span>"
     "<div><span title=s3>c</span></div></body>",
     rule("span", "div", "", "", "", "title", ""),
     "found key [title] in : <span title=\"s1\">a<div>  <span title=\"s2\">b</span></div></span>\nvalue: s1\n"
     "found key [title] in : <span title=\"s2\">b</span>\nvalue: s2\n"
     "found key [title] in : <span title=\"s2\">b</span>\nvalue: s2\n"
     "found key [title] in : <span title=\"s3\">c</span>\nvalue: s3\n",
     {"s1", "s2", "s2", "s3"}},
    {"pattern rule on nested targets",
     "<body><div>a<span>b<span>c</span><i>b</i></span><div>d<span>ab</span><span></span></div></div><span>b</span></body>",
     rule("span", "div", "", "", "b", "", ""),
     " string(innerText): bcb\nPATTERN MATCH\n"
     " string(innerText): c\n"
     " string(innerText): ab\nPATTERN MATCH\n"
     " string(innerText): \n"
     " string(innerText): ab\nPATTERN MATCH\n"
     " string(innerText): \n",
     {"bcb", "ab", "ab"}},
    {"attribute rule with text test on nested targets",
     "<body><div><p class=a>x<b>y</b></p><div><p class=b>z</p><span class=c>x<span class=d>xx</span></span></div></div></body>",
     rule("span", "div", "", "", "x", "class", ""),
     "found key [class] in : <span class=\"c\">x<span class=\"d\">xx</span></span>\nvalue: c\n"
     " and string(innerText): xxx\nATTRS MATCH\n"
     "found key [class] in : <span class=\"d\">xx</span>\nvalue: d\n"
     " and string(innerText): xx\nATTRS MATCH\n"
     "found key [class] in : <span class=\"c\">x<span class=\"d\">xx</span></span>\nvalue: c\n"
     " and string(innerText): xxx\nATTRS MATCH\n"
     "found key [class] in : <span class=\"d\">xx</span>\nvalue: d\n"
     " and string(innerText): xx\nATTRS MATCH\n",
     {"xxx", "xx", "xxx", "xx"}},
    {"inner texts of nested contexts",
     "<body>x<div>a<div>b<!--c--><div>c</div><p>d</p></div>e<div></div></div>f<div>g</div></body>",
     rule("", "div", "", "", "", "", ""),
     "No html_tag specified, return whole context as string\n",
     {"abcde", "bcd", "c", "", "g"}},
    {"a context is a target of each enclosing context",
     "<body><div id=1><div id=2><div id=3></div></div><div id=4></div></div><div></div></body>",
     rule("div", "div", "", "", "", "id", ""),
     "found key [id] in : <div id=\"2\">\n  <div id=\"3\" />\n</div>\nvalue: 2\n"
     "found key [id] in : <div id=\"3\" />\nvalue: 3\n"
     "found key [id] in : <div id=\"4\" />\nvalue: 4\n"
     "found key [id] in : <div id=\"3\" />\nvalue: 3\n",
     {"2", "3", "4", "3"}},
    {"rule without tests passes over every target",
     "<body><div><p class=k>1<div><p class=k>2</p></div></p></div></body>",
     rule("p", "div", "", "", "", "", "k"),
     "", {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Nesting, NestedCases, testing::ValuesIn(kNestedCases), caseName<NestedCase>);

// The built-in rules on `levels` context divs, each inside the one before,
// with a target and the JSON script in the innermost: every context visits
// the target, so the trace grows with the page.
std::string nestedContextsPage(int levels) {
  // The divs are never closed, so the end of the page closes them all, and the enclosing body
  // keeps the outermost div from being the root.
  std::string page = "<body>";
  for (int i = 0; i < levels; ++i) page += "<div class=\"css-19re50j\">";
  return page + "<p class=\"css-svet6u\">deep</p><script type=\"application/json\">{\"a\":1}</script>";
}

// Builds the expected output for any depth from 1 up, in the order the run prints it: the filter
// lines of all contexts, then the visits, then the script rule and the content.
std::string nestedContextsOut(int levels) {
  std::string out = header(0, testRule()) + std::to_string(levels) + "\n";
  // Each div has the next one as its sole child, except the innermost, which holds the paragraph
  // and the script. Three levels therefore print the child counts 1, 1 and 2.
  for (int i = 0; i < levels; ++i)
    out += (i + 1 < levels ? "1" : "2") + std::string("\nc.attrs[key]: css-19re50j\ncontext_key_ MATCH\n");
  for (int i = 0; i < levels; ++i)
    out += "found key [class] in : <p class=\"css-svet6u\">deep</p>\nvalue: css-svet6u\nKEY_MATCH\n";
  out += header(1, scriptJsonRule()) +
         "1\n1\nc.attrs[key]: application/json\ncontext_key_ MATCH\n"
         "No html_tag specified, return whole context as string\n"
         "--\n";
  // The one paragraph is collected once per level, so three levels give three "deep" lines. The
  // script is itself the context of the second rule and appears once however deep it lies.
  for (int i = 0; i < levels; ++i) out += "\"deep\"\n";
  return out + "/\n\"{\\\"a\\\":1}\"\n";
}

TEST(Extraction, NestedContextsEachVisitTheTargetBelowThem) {
  // Each level prints six lines, which AddressSanitizer makes several times slower.
  const int deep = kAddressSanitizer ? 200000 : 1000000;
  // Depth 1 has no nesting, 3 is small enough to read in a failure, and the large depth shows
  // whether the work holds up when contexts are nested very far.
  for (int levels : {1, 3, deep}) {
    ChildResult r = extract(nestedContextsPage(levels), {testRule(), scriptJsonRule()});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    std::string expected = nestedContextsOut(levels);
    // Has to stop the test on failure: the mismatch below is given no end for the expected text
    // and would read past it if the output were longer. Comparing sizes first also keeps
    // GoogleTest from printing two huge strings.
    ASSERT_EQ(r.out.size(), expected.size()) << levels << " levels";
    // The offset equals the size when the texts agree. On a difference the message shows at most
    // 200 characters from that point on.
    std::size_t at = std::mismatch(r.out.begin(), r.out.end(), expected.begin()).first - r.out.begin();
    EXPECT_EQ(at, r.out.size()) << levels << " levels: first difference at " << r.out.substr(at, 200);
  }
}

// Here the depth lies between one context and its target, so there is a single visit and the trace
// stays as short as for a flat page. The child count is 1 because it covers direct children, not
// the 100000 spans below. Reading, searching, collecting text and destroying the tree all happen
// in the child, so a stack overflow in one of them would show in the exit status.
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
