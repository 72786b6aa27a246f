#include "html/reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "html/tree.h"
#include "support/case_name.h"
#include "tree_dump.h"

namespace {

struct ReaderCase {
  const char* label;
  std::string page;
  std::string tree;
};

std::string readDump(const std::string& page) {
  html::Tree tree = html::readHtml(page);
  return treeDump(tree.root);
}

class ReaderCases : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderCases, BuildsTree) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(readDump(c.page), c.tree) << c.label << ": " << c.page;
}

// clang-format off
const ReaderCase kTextCases[] = {
    {"leading whitespace and references split texts", "<p>  a &amp; b</p>", R"(p("  ","a ","&"," ","b"))"},
    {"dropped markup ends texts", "<div>a</>b<!DOCTYPE x> c</div>", R"(div("a","b"," ","c"))"},
    {"whitespace between tags is a node", "<ul>\n  <li>a</li>\n</ul>", R"(ul("\n  ",li("a"),"\n"))"},
    {"form feed is not whitespace", "<p>\f a</p>", R"(p("\f a"))"},
    {"plain less-than signs are text", "<p>a < b <1 <</p>", R"(p("a < b <1 <"))"},
    {"a slash pair at the very end is text", "<p>a</", R"(p("a</"))"},
    {"a reference right after a tag", "<p>&lt;x&gt;</p>", R"(p("<","x",">"))"},
    {"whitespace after a reference", "<p>&amp;\n\tx</p>", R"(p("&","\n\t","x"))"},
    {"an undecoded reference stays in its text", "<p>a &zzz; &# &#x; b</p>", R"(p("a &zzz; &# &#x; b"))"},
};

const ReaderCase kReferenceCases[] = {
    {"legacy name without semicolon", "<p>&copy 2024&ampx</p>", "p(\"\xC2\xA9\",\" \",\"2024\",\"&\",\"x\")"},
    {"longest legacy match", "<p>&notit;</p>", "p(\"\xC2\xAC\",\"it;\")"},
    {"name with semicolon", "<p>&notin;&NotNestedGreaterGreater;</p>", "p(\"\xE2\x88\x89\",\"\xE2\xAA\xA2\xCC\xB8\")"},
    {"numeric decimal and hex, semicolon optional", "<p>&#65;&#x42&#X43;</p>", R"(p("A","B","C"))"},
    {"zero, surrogate and out of range", "<p>&#0;&#xD800;&#x110000;</p>", "p(\"\xEF\xBF\xBD\",\"\xEF\xBF\xBD\",\"\xEF\xBF\xBD\")"},
    {"beyond the signed 32-bit range", "<p>&#99999999999999999999;&#x7FFFFFFFFFFFFFFFFF;</p>", "p(\"\xEF\xBF\xBD\",\"\xEF\xBF\xBD\")"},
    {"Windows-1252 and its holes", "<p>&#x80;&#x81;&#150;</p>", "p(\"\xE2\x82\xAC\",\"\xC2\x81\",\"\xE2\x80\x93\")"},
    {"largest code point", "<p>&#x10FFFF;</p>", "p(\"\xF4\x8F\xBF\xBF\")"},
    {"references in attribute values", "<a href=\"?a=1&amp;b=2&copy=3&copyx&copy;&#65&notit\">",
     "a[href=\"?a=1&b=2&copy=3&copyx\xC2\xA9" "A" "&notit\"]"},
    {"legacy name at the end of a value", "<a t='&copy' u=&amp>", "a[t=\"\xC2\xA9\" u=\"&\"]"},
};

const ReaderCase kMarkupCases[] = {
    {"comment", "<!-- c -->", R"(!" c ")"},
    {"empty comments", "<!---->x<!-->y<!--->", R"(document(!"","x",!"","y",!""))"},
    {"comment ended by --!>", "<!--a--!>b", R"(document(!"a","b"))"},
    {"comment with dashes", "<!-- a ---><!--a-b-->", R"(document(!" a -",!"a-b"))"},
    {"unterminated comment", "x<!-- a <p>", R"(document("x",!" a <p>"))"},
    {"bogus comments", "<!x><?y z><//a></1><!>", R"(document(!"x",!"?y z",!"/a",!"1",!""))"},
    {"markup cut off by the end", "a<!", R"(document("a",!""))"},
    {"processing instruction cut off by the end", "<?", R"(!"?")"},
    {"end tag name cut off by the end", "x</a", R"("x")"},
    {"CDATA", "<![CDATA[x<y]]>z<![CDATA[open", R"(document(C"x<y","z",C"open"))"},
    {"DOCTYPE any case, no node", "<!doctype html><!DocType>x", R"("x")"},
    {"tag names lower-cased, attribute names kept", "<DiV CLASS=x Class=\"y\">", R"(div[Class="y" CLASS="x"])"},
    {"attribute forms", "<a b=\"c\"d='e' f=g/ h>", R"(a[b="c" h="" d="e" f="g/"])"},
    {"whitespace around =", "<a class = \"x\" id\n=\ny>", R"(a[class="x" id="y"])"},
    {"empty value and = in first place", "<a b= =x>", R"(a[b="=x"])"},
    {"= starts a name", "<a =x>", R"(a[=x=""])"},
    {"empty value before >", "<a b=>", R"(a[b=""])"},
    {"repeated name keeps its slot, takes the later value", "<a id=1 class=2 id=3>", R"(a[class="2" id="3"])"},
    {"slash inside a tag is ignored", "<a / b / >", R"(a[b=""])"},
    {"end tag attributes are ignored", "<p>x</p class=\"a>b\">y", R"(document(p("x"),"y"))"},
    {"tag cut off by the end", "<div>a<b c=\"d", R"(div("a"))"},
    {"end tag cut off by the end", "<div>a</div", R"(div("a"))"},
    {"self-closed elements", "<div><p/>x<span/></div>", R"(div(p,"x",span))"},
    {"void elements and their end tags", "<div><br>x<img src=a>y</br></img>z</div>", R"(div(br,"x",img[src="a"],"y","z"))"},
    {"void element written self-closed", "<div><hr/><input type=text></input></div>", R"(div(hr,input[type="text"]))"},
};

const ReaderCase kRawTextCases[] = {
    {"script is raw", "<script>a<b>&amp;<!--</script >x", R"(document(script("a<b>&amp;<!--"),"x"))"},
    {"raw end tag any case, leading whitespace split", "<script>  x</SCRIPT>", R"(script("  ","x"))"},
    {"raw end needs a delimiter", "<style>a</styles></style/>", R"(style("a</styles>"))"},
    {"raw end at the very end is text", "<script>a</script", R"(script("a</script"))"},
    {"escapable raw text decodes references", "<title>a &amp; <b></title>", R"(title("a ","&"," ","<b>"))"},
    {"textarea", "<textarea>&lt;/textarea&gt;</textarea>", R"(textarea("<","/textarea",">"))"},
    {"self-closed script starts no raw text", "<div><script/><b>x</b></div>", R"(div(script,b("x")))"},
    {"unterminated raw text runs to the end", "<script>if (a<b) {", R"(script("if (a<b) {"))"},
};

const ReaderCase kRepairCases[] = {
    {"li closes li", "<ul><li>a<li>b</ul>", R"(ul(li("a"),li("b")))"},
    {"p closes p", "<p>a<p>b", R"(document(p("a"),p("b")))"},
    {"dt and dd share a group", "<dl><dt>a<dd>b<dt>c</dl>", R"(dl(dt("a"),dd("b"),dt("c")))"},
    {"td and th share a group; tr does not close th", "<table><tr><td>1<th>2<tr><td>3</table>",
     R"(table(tr(td("1"),th("2",tr(td("3"))))))"},
    {"tr closes tr", "<table><tr>1<tr>2</table>", R"(table(tr("1"),tr("2")))"},
    {"option", "<select><option>a<option/>b</select>", R"(select(option("a"),option,"b"))"},
    {"only the current element is closed", "<li><p>x<li>y", R"(li(p("x",li("y"))))"},
    {"end tag closes the elements inside", "<div><span><b>a</div>b", R"(document(div(span(b("a"))),"b"))"},
    {"unmatched end tag is dropped", "<b>x</i>y</b>", R"(b("x","y"))"},
    {"no end tag closes the document", "<p>a</document>b", R"(p("a","b"))"},
    {"open elements closed at the end", "<div><div>a", R"(div(div("a")))"},
};

const ReaderCase kRootCases[] = {
    {"empty page", "", "document"},
    {"single text node", "hello", R"("hello")"},
    {"leading whitespace makes two nodes", "  hello", R"(document("  ","hello"))"},
    {"single comment", "<!--x-->", R"(!"x")"},
    {"single element", "<html><body></body></html>", "html(body)"},
    {"several top-level nodes", "<!DOCTYPE html>\n<html></html>\n", R"(document("\n",html,"\n"))"},
};
// clang-format on

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.label; }

INSTANTIATE_TEST_SUITE_P(Text, ReaderCases, testing::ValuesIn(kTextCases), caseName<ReaderCase>);
INSTANTIATE_TEST_SUITE_P(References, ReaderCases, testing::ValuesIn(kReferenceCases), caseName<ReaderCase>);
INSTANTIATE_TEST_SUITE_P(Markup, ReaderCases, testing::ValuesIn(kMarkupCases), caseName<ReaderCase>);
INSTANTIATE_TEST_SUITE_P(RawText, ReaderCases, testing::ValuesIn(kRawTextCases), caseName<ReaderCase>);
INSTANTIATE_TEST_SUITE_P(Repair, ReaderCases, testing::ValuesIn(kRepairCases), caseName<ReaderCase>);
INSTANTIATE_TEST_SUITE_P(Root, ReaderCases, testing::ValuesIn(kRootCases), caseName<ReaderCase>);

TEST(Reader, BytesPassUnchanged) {
  std::string page("<p>\0\xFF\r\n\xC3\xA9</p>", 13);
  EXPECT_EQ(readDump(page), "p(\"\\x00\xFF\\r\\n\xC3\xA9\")");
}

// The tree points into its page, so a page that dies with the call is refused.
template <typename Page>
constexpr bool readsHtml = requires {
  html::readHtml(std::declval<Page>());
};
template <typename Page>
constexpr bool readsKeptBytes = requires {
  html::readHtmlOfKeptBytes(std::declval<Page>());
};
static_assert(readsHtml<const std::string&> && readsHtml<std::string&>);
static_assert(!readsHtml<std::string> && !readsHtml<std::string_view> && !readsHtml<const char*>);
static_assert(readsKeptBytes<std::string_view> && readsKeptBytes<const std::string&>);
static_assert(!readsKeptBytes<std::string>);

TEST(Reader, KeptBytesReadAsAPage) {
  std::string page = "<p>a&amp;b</p>";
  html::Tree tree = html::readHtmlOfKeptBytes(std::string_view(page));
  EXPECT_EQ(treeDump(tree.root), R"(p("a","&","b"))");
}

TEST(Reader, TreeIsMovable) {
  std::string page = "<div><p>x</p></div>";
  html::Tree first = html::readHtml(page);
  html::Tree second = std::move(first);
  EXPECT_EQ(first.root, nullptr);
  EXPECT_EQ(treeDump(second.root), R"(div(p("x")))");
  html::Tree third;
  third = std::move(second);
  EXPECT_EQ(treeDump(third.root), R"(div(p("x")))");
}

TEST(Reader, ManyNodesSpanStorageBlocks) {
  std::string page;
  for (int i = 0; i < 20000; ++i) page += "<li class=c" + std::to_string(i) + ">&#" + std::to_string(64 + i % 26) + ";";
  html::Tree tree = html::readHtml(page);
  ASSERT_EQ(tree.root->childCount, 20000u);
  const html::Node* last = tree.root->firstChild;
  while (last->nextSibling != nullptr) last = last->nextSibling;
  EXPECT_EQ(treeDump(last), R"(li[class="c19999"]("E"))");
}

}  // namespace
