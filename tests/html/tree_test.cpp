#include "html/tree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/reader.h"
#include "report/error.h"
#include "tree_dump.h"

namespace {

std::vector<std::string> dumps(const std::vector<const html::Node*>& nodes) {
  std::vector<std::string> out;
  for (const html::Node* n : nodes) out.push_back(treeDump(n));
  return out;
}

TEST(TreeSearch, DocumentOrderStartExcluded) {
  std::string page = "<div id=1><p>a<div id=2><div id=3></div></div></p><div id=4></div></div>";
  html::Tree tree = html::readHtml(page);
  EXPECT_EQ(dumps(html::descendantElements(tree.root, "div")),
            (std::vector<std::string>{R"(div[id="2"](div[id="3"]))", R"(div[id="3"])", R"(div[id="4"])"}));
  EXPECT_TRUE(html::descendantElements(tree.root, "DIV").empty());
  EXPECT_TRUE(html::descendantElements(tree.root, "").empty());
  const html::Node* inner = html::descendantElements(tree.root, "div")[0];
  EXPECT_EQ(dumps(html::descendantElements(inner, "div")), (std::vector<std::string>{R"(div[id="3"])"}));
  // The search stays inside its start element.
  EXPECT_TRUE(html::descendantElements(html::descendantElements(tree.root, "div")[2], "div").empty());
}

// The page writes a tag in several cases and among tags of the same length
// or first byte; the search finds exactly its elements, whichever comes first.
TEST(TreeSearch, TagWrittenInAnyCaseAmongLookAlikes) {
  std::string page =
      "<body><nav id=0></nav><DIV id=1></DIV><dim id=2></dim><div id=3><Div id=4></Div></div>"
      "<img id=5><dIv id=6 /><d id=7></d><divs id=8></divs></body>";
  html::Tree tree = html::readHtml(page);
  auto ids = [&](std::string_view tag) {
    std::string out;
    for (const html::Node* n : html::descendantElements(tree.root, tag)) out += html::attributeValue(n, "id");
    return out;
  };
  EXPECT_EQ(ids("div"), "1346");
  EXPECT_EQ(ids("dim"), "2");
  EXPECT_EQ(ids("nav"), "0");
  EXPECT_EQ(ids("img"), "5");
  EXPECT_EQ(ids("d"), "7");
  EXPECT_EQ(ids("divs"), "8");
  EXPECT_EQ(ids("dive"), "");
}

// The search of the tree's lists finds what the walk finds, from every
// element as the start: nested and implied ends, void and unclosed elements,
// end tags without an open element, upper-case tags.
TEST(TreeSearch, ListsAgreeWithTheWalk) {
  std::string page =
      "<div id=1><p id=2>a<p id=3><b>x</i></b><br><img id=4></div><ul><li id=5><li id=6><div id=7>"
      "<P id=8><table><tr><td id=9><td><tr></table></ul><div><p></div></p><script id=10>t</script>";
  html::Tree tree = html::readHtml(page);
  const std::string_view tags[] = {"div", "p", "li", "td", "tr", "b", "br", "img", "script", "i", "", "x"};
  std::vector<const html::Node*> starts = {tree.root};
  for (const auto& list : html::descendantElements(tree.root, tags))
    for (const html::Node* e : list) starts.push_back(e);
  ASSERT_GT(starts.size(), 15u);
  for (const html::Node* start : starts)
    EXPECT_EQ(html::descendantElements(tree, start, tags), html::descendantElements(start, tags)) << start->position;
  std::string textPage = "only text";
  html::Tree textTree = html::readHtml(textPage);
  EXPECT_THROW(html::descendantElements(textTree, textTree.root, tags), HtmlError);
}

// Several tags in one walk: each list as its own search gives it, a tag given
// twice included.
TEST(TreeSearch, SeveralTagsInOneWalk) {
  std::string page = "<div id=1><p id=2><b id=3></b></p><div id=4><p id=5></p></div><B id=6></B></div>";
  html::Tree tree = html::readHtml(page);
  const std::string_view tags[] = {"p", "div", "b", "p", "", "i"};
  std::vector<std::vector<const html::Node*>> found = html::descendantElements(tree.root, tags);
  ASSERT_EQ(found.size(), std::size(tags));
  for (std::size_t i = 0; i < std::size(tags); ++i)
    EXPECT_EQ(found[i], html::descendantElements(tree.root, tags[i])) << tags[i];
  EXPECT_EQ(dumps(found[2]), (std::vector<std::string>{R"(b[id="3"])", R"(b[id="6"])"}));
  std::string textPage = "only text";
  html::Tree textTree = html::readHtml(textPage);
  ASSERT_EQ(textTree.root->kind, html::NodeKind::Text);
  EXPECT_THROW(html::descendantElements(textTree.root, tags), HtmlError);
}

// Every node below `start`, in document order.
std::vector<const html::Node*> nodesOf(const html::Node* start, html::NodeKind kind) {
  std::vector<const html::Node*> out;
  for (const html::Node* n = html::nextInSubtree(start, start); n != nullptr; n = html::nextInSubtree(n, start))
    if (n->kind == kind) out.push_back(n);
  return out;
}

template <class Span>
std::vector<const html::Node*> listOf(Span nodes) {
  return {nodes.begin(), nodes.end()};
}

// The run of a list below an element, and the texts below a list of
// elements, agree with a walk of that element's subtree, also where the
// reader repaired the markup.
TEST(TreeSearch, RunsOfAListBelowEachElementMatchTheWalks) {
  for (std::string page : {std::string("<div id=1><p>a<div id=2><div id=3>b</div></div><p>c<div>d</div></div>"
                                       "<br>e<div>f<!--x--><p>g</p><i>h</i></div>"),
                           std::string("<div><div>x<div></div></div><div>y</div></div>"),
                           std::string("<div> a&amp;<p> b&#99;</p><p>\n d</p><p>&lt;</p></div>")}) {
    html::Tree tree = html::readHtml(page);
    std::vector<const html::Node*> elements = nodesOf(tree.root, html::NodeKind::Element);
    std::vector<const html::Node*> texts = html::textsBelow(std::vector<const html::Node*>{tree.root});
    EXPECT_EQ(texts, nodesOf(tree.root, html::NodeKind::Text)) << page;
    // Nested elements give each text once.
    std::vector<const html::Node*> belowElements = html::textsBelow(elements);
    std::vector<const html::Node*> expected;
    for (const html::Node* t : texts)
      if (t->parent != tree.root) expected.push_back(t);
    EXPECT_EQ(belowElements, expected) << page;
    elements.push_back(tree.root);
    for (const html::Node* e : elements) {
      for (const char* tag : {"div", "p", "br"})
        EXPECT_EQ(listOf(html::nodesBelow(html::descendantElements(tree.root, tag), e)),
                  html::descendantElements(e, tag))
            << page << " below " << e->tag() << " " << e->position;
      EXPECT_EQ(html::joinedText(html::nodesBelow(texts, e)), html::innerText(e)) << page;
      // A view of the page where the texts are page bytes without a gap.
      std::optional<std::string_view> run = html::innerPageText(e);
      EXPECT_EQ(html::joinedPageText(html::nodesBelow(texts, e)), run) << page;
      if (run) {
        EXPECT_EQ(*run, html::innerText(e)) << page;
      }
    }
  }
}

TEST(TreeSearch, StartNodeMustBeAnElement) {
  std::string page = "just text";
  html::Tree tree = html::readHtml(page);
  try {
    html::descendantElements(tree.root, "div");
    FAIL() << "no error";
  } catch (const HtmlError& e) {
    EXPECT_STREQ(e.typeName, "HtmlError");
  }
}

TEST(TreeText, InnerTextOfTextsInDocumentOrder) {
  std::string page = "<div> a<!--c--><p>b&amp;<![CDATA[x]]><i>c</i></p>\nd</div>";
  html::Tree tree = html::readHtml(page);
  EXPECT_EQ(html::innerText(tree.root), " ab&c\nd");
  EXPECT_EQ(html::innerText(tree.root->firstChild), " ");
  EXPECT_EQ(html::innerText(html::descendantElements(tree.root, "p")[0]), "b&c");
  std::string empty = "<p><!--x--></p>";
  html::Tree emptyTree = html::readHtml(empty);
  EXPECT_EQ(html::innerText(emptyTree.root), "");
}

TEST(TreeAttributes, PresenceAndExactLookup) {
  std::string page = "<p Class=a class=b data-x><i></i></p>";
  html::Tree tree = html::readHtml(page);
  const html::Node* p = tree.root;
  EXPECT_TRUE(html::hasAttributes(p));
  EXPECT_TRUE(html::hasAttribute(p, "class"));
  EXPECT_EQ(html::attributeValue(p, "class"), "b");
  EXPECT_EQ(html::attributeValue(p, "Class"), "a");
  EXPECT_TRUE(html::hasAttribute(p, "data-x"));
  EXPECT_EQ(html::attributeValue(p, "data-x"), "");
  EXPECT_FALSE(html::hasAttribute(p, "CLASS"));
  EXPECT_FALSE(html::hasAttributes(p->firstChild));
  EXPECT_FALSE(html::hasAttribute(p->firstChild, "class"));
  EXPECT_EQ(html::childCount(p), 1u);
}

TEST(TreeDepth, HundredThousandLevelsBuildSearchAndTearDown) {
  const int depth = 100000;
  std::string page;
  for (int i = 0; i < depth; ++i) page += "<div>";
  page += "x";
  for (int i = 0; i < depth; ++i) page += "</div>";
  html::Tree tree = html::readHtml(page);
  EXPECT_EQ(html::descendantElements(tree.root, "div").size(), std::size_t(depth - 1));
  EXPECT_EQ(html::innerText(tree.root), "x");
  const html::Node* n = tree.root;
  int levels = 0;
  while (n->firstChild != nullptr) n = n->firstChild, ++levels;
  EXPECT_EQ(levels, depth);
}

}  // namespace
