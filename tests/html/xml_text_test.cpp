#include "html/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "html/reader.h"
#include "report/fatal.h"
#include "support/child_process.h"
#include "support/report_match.h"

namespace {

std::string xmlOf(const std::string& page) {
  html::Tree tree = html::readHtml(page);
  return html::xmlText(tree.root);
}

TEST(XmlText, ElementChildrenOnLinesOfTheirOwn) {
  EXPECT_EQ(xmlOf("<div class=\"a\"><p>Hi &amp; bye</p><br></div>"),
            "<div class=\"a\">\n"
            "  <p>Hi &amp; bye</p>\n"
            "  <br />\n"
            "</div>");
}

TEST(XmlText, InlineElementKeepsBlanksButNoNewlines) {
  EXPECT_EQ(xmlOf("<div><p><b>x</b>y</p></div>"),
            "<div>\n"
            "  <p>  <b>x</b>y</p>\n"
            "</div>");
}

TEST(XmlText, CommentsAndNestedIndentation) {
  EXPECT_EQ(xmlOf("<ul><!--it's--><li>1</li><li><a title=\"a<b\"></a></li></ul>"),
            "<ul><!-- it&apos;s -->\n"
            "  <li>1</li>\n"
            "  <li>\n"
            "    <a title=\"a&lt;b\" />\n"
            "  </li>\n"
            "</ul>");
}

TEST(XmlText, EmptyElements) {
  EXPECT_EQ(xmlOf("<p></p>"), "<p />");
  EXPECT_EQ(xmlOf("<br>"), "<br />");
  EXPECT_EQ(xmlOf("<p class></p>"), "<p class=\"\" />");
}

TEST(XmlText, AttributesInSlotOrder) {
  EXPECT_EQ(xmlOf("<img alt=\"x\" src=\"y\">"), "<img src=\"y\" alt=\"x\" />");
  EXPECT_EQ(xmlOf("<a href=\"h\" class=\"c\"></a>"), "<a class=\"c\" href=\"h\" />");
  EXPECT_EQ(xmlOf("<i title=\"t\" height=\"h\"></i>"), "<i title=\"t\" height=\"h\" />");
  EXPECT_EQ(xmlOf("<i height=\"h\" title=\"t\"></i>"), "<i height=\"h\" title=\"t\" />");
}

TEST(XmlText, Escaping) {
  EXPECT_EQ(xmlOf("<p t=\"&quot;'&amp;<>\">&quot;'&lt;&gt;</p>"),
            "<p t=\"&quot;'&amp;&lt;&gt;\">&quot;&apos;&lt;&gt;</p>");
  EXPECT_EQ(xmlOf("<p>a<![CDATA[<&>]]>b</p>"), "<p>a<![CDATA[<&>]]>b</p>");
}

TEST(XmlText, TextsAfterElementsAndMultilineText) {
  // The element after a text gets no newline or blanks; one after an element does.
  EXPECT_EQ(xmlOf("<div><p>x<b>y</b><i>z</i></p></div>"), "<div>\n  <p>x<b>y</b>  <i>z</i></p>\n</div>");
  EXPECT_EQ(xmlOf("<p>a\nb</p>"), "<p>a\nb</p>");
  EXPECT_EQ(xmlOf("<div><p><i><b>x</b></i>y</p></div>"), "<div>\n  <p>  <i>    <b>x</b>  </i>y</p>\n</div>");
}

TEST(XmlText, ADecodedReferenceMakesAnElementInline) {
  // The reference is a text node of its own, printed escaped again.
  EXPECT_EQ(xmlOf("<p>&amp;<b></b></p>"), "<p>&amp;<b /></p>");
}

TEST(XmlText, DeepTreeEndsWithCallDepthStop) {
  ChildResult r = runInChild([] {
    installFatalHandlers();
    std::string page;
    for (int i = 0; i < 100000; ++i) page += "<b>";
    html::Tree tree = html::readHtml(page);
    html::xmlText(tree.root);
    return 0;
  });
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(isReport(r.err, {"xmlText"}, "Error: call-depth limit of 2000 calls reached\n"));
}

}  // namespace
