/*
 * Pins the exact text that descriptorText makes of a Descriptor, then how descriptors behave when
 * copied and moved. Content items either own a string or view bytes of a page, and both kinds must
 * print alike. A view stays valid only while its page lives, so each test keeps the page in a
 * local string declared before the views are made.
 */
#include "scrap/descriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "main/builtin_rules.h"

namespace {

using namespace std::string_literals;

// Copies each item's bytes into a string, so that owned and viewed items compare alike.
std::vector<std::string> texts(const std::vector<ContentText>& content) {
  std::vector<std::string> out;
  for (const ContentText& item : content) out.emplace_back(item.text());
  return out;
}

TEST(DescriptorText, BuiltInRuleBeforeExtraction) {
  std::string text = descriptorText(testRule());
  EXPECT_EQ(text,
            "(name: \"test\", html_tag: \"p\", html_context_tag: \"div\", html_context_attrs: \"class\", "
            "html_context_key: \"css-19re50j\", contains_string: \"\", aattrs: \"class\", attrs_key: "
            "\"css-svet6u\", content: @[], getInline: false)");
  // The fixed text takes 172 bytes, as the empty descriptor below shows, and the field values add
  // 4 + 1 + 3 + 5 + 11 + 5 + 10 = 39.
  EXPECT_EQ(text.size(), 211u);
}

TEST(DescriptorText, EscapedContentAndInlineFlag) {
  Descriptor d = scriptJsonRule();
  d.getInline = true;
  d.content.push_back("{\"id\":7}\n"s);
  d.content.push_back(std::string("it's\ta\\b\x7F\xC3\xA9"));
  const std::string expected =
      "(name: \"script-json\", html_tag: \"\", html_context_tag: \"script\", html_context_attrs: \"type\", "
      "html_context_key: \"application/json\", contains_string: \"\", aattrs: \"\", attrs_key: \"\", "
      "content: @[\"{\\\"id\\\":7}\\n\", \"it\\'s\\ta\\\\b\\x7F\xC3\xA9\"], getInline: true)";
  EXPECT_EQ(descriptorText(d), expected);
  // Items that view page bytes print as the same bytes held as strings do.
  const std::string page = "<script>{\"id\":7}\n</script>it's\ta\\b\x7F\xC3\xA9<";
  Descriptor viewing = scriptJsonRule();
  viewing.getInline = true;
  // The opening tag takes bytes 0 to 7, the JSON with its newline 8 to 16 and the closing tag 17
  // to 25, so the second text starts at 26.
  viewing.content.push_back(ContentText::viewOf(std::string_view(page).substr(8, 9)));
  viewing.content.push_back(ContentText::viewOf(std::string_view(page).substr(26, 11)));
  EXPECT_EQ(descriptorText(viewing), expected);
}

TEST(DescriptorText, EmptyDescriptor) {
  Descriptor d;
  std::string text = descriptorText(d);
  EXPECT_EQ(text.size(), 172u);
  EXPECT_EQ(text,
            "(name: \"\", html_tag: \"\", html_context_tag: \"\", html_context_attrs: \"\", html_context_key: \"\", "
            "contains_string: \"\", aattrs: \"\", attrs_key: \"\", content: @[], getInline: false)");
}

// An empty item still prints as a pair of quotes, which sets a list of one empty text apart from
// an empty list.
TEST(DescriptorText, ContentListSeparators) {
  Descriptor d;
  d.content = {""s};
  EXPECT_NE(descriptorText(d).find("content: @[\"\"], "), std::string::npos);
  d.content = {ContentText::viewOf({})};
  EXPECT_NE(descriptorText(d).find("content: @[\"\"], "), std::string::npos);
  d.content = {"a"s, "b"s, "c"s};
  EXPECT_NE(descriptorText(d).find("content: @[\"a\", \"b\", \"c\"], "), std::string::npos);
}

TEST(DescriptorText, StringsKeepZeroBytes) {
  Descriptor d;
  // The explicit length keeps the zero byte and the b, which a plain literal would lose; the zero
  // prints as four characters, making the prefix 15 long.
  d.name = std::string("a\0b", 3);
  EXPECT_EQ(descriptorText(d).substr(0, 15), "(name: \"a\\x00b\"");
}

TEST(DescriptorValue, CopiesShareNothing) {
  Descriptor source = testRule();
  const std::string page = "one|view";
  source.content.push_back("one"s);
  source.content.push_back(ContentText::viewOf(std::string_view(page).substr(4)));
  Descriptor copy = source;
  copy.content.push_back("two"s);
  // Appending to both sides after the copy shows that neither list sees the other's growth.
  source.content.push_back("three"s);
  EXPECT_EQ(texts(copy.content), (std::vector<std::string>{"one", "view", "two"}));
  EXPECT_EQ(texts(source.content), (std::vector<std::string>{"one", "view", "three"}));
  // A copied string is the copy's own; a copied view still views the page.
  EXPECT_NE(copy.content[0].text().data(), source.content[0].text().data());
  EXPECT_EQ(copy.content[1].text().data(), page.data() + 4);
  std::string before = descriptorText(source);
  // Printing twice more and comparing shows that descriptorText leaves the descriptor as it was.
  descriptorText(source);
  EXPECT_EQ(descriptorText(source), before);
}

TEST(DescriptorValue, AppendMovesIntoPlace) {
  DescriptorList list;
  Descriptor d = testRule();
  // 1000 characters exceed a string's inline buffer, so the bytes lie on the heap and a move keeps
  // their address; a short text could change address even when moved.
  d.content.push_back(std::string(1000, 'x'));
  const char* storage = d.content[0].text().data();
  appendDescriptor(list, std::move(d));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].content[0].text().data(), storage);
  EXPECT_EQ(list[0].name, "test");
}

}  // namespace
