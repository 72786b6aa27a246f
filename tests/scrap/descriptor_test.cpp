#include "scrap/descriptor.h"

#include <gtest/gtest.h>

#include "main/builtin_rules.h"

namespace {

TEST(DescriptorText, BuiltInRuleBeforeExtraction) {
  std::string text = descriptorText(testRule());
  EXPECT_EQ(text,
            "(name: \"test\", html_tag: \"p\", html_context_tag: \"div\", html_context_attrs: \"class\", "
            "html_context_key: \"css-19re50j\", contains_string: \"\", aattrs: \"class\", attrs_key: "
            "\"css-svet6u\", content: @[], getInline: false)");
  EXPECT_EQ(text.size(), 211u);
}

TEST(DescriptorText, EscapedContentAndInlineFlag) {
  Descriptor d = scriptJsonRule();
  d.getInline = true;
  d.content.push_back("{\"id\":7}\n");
  d.content.push_back(std::string("it's\ta\\b\x7F\xC3\xA9"));
  EXPECT_EQ(descriptorText(d),
            "(name: \"script-json\", html_tag: \"\", html_context_tag: \"script\", html_context_attrs: \"type\", "
            "html_context_key: \"application/json\", contains_string: \"\", aattrs: \"\", attrs_key: \"\", "
            "content: @[\"{\\\"id\\\":7}\\n\", \"it\\'s\\ta\\\\b\\x7F\xC3\xA9\"], getInline: true)");
}

TEST(DescriptorText, EmptyDescriptor) {
  Descriptor d;
  std::string text = descriptorText(d);
  EXPECT_EQ(text.size(), 172u);
  EXPECT_EQ(text,
            "(name: \"\", html_tag: \"\", html_context_tag: \"\", html_context_attrs: \"\", html_context_key: \"\", "
            "contains_string: \"\", aattrs: \"\", attrs_key: \"\", content: @[], getInline: false)");
}

TEST(DescriptorText, ContentListSeparators) {
  Descriptor d;
  d.content = {""};
  EXPECT_NE(descriptorText(d).find("content: @[\"\"], "), std::string::npos);
  d.content = {"a", "b", "c"};
  EXPECT_NE(descriptorText(d).find("content: @[\"a\", \"b\", \"c\"], "), std::string::npos);
}

TEST(DescriptorText, StringsKeepZeroBytes) {
  Descriptor d;
  d.name = std::string("a\0b", 3);
  EXPECT_EQ(descriptorText(d).substr(0, 15), "(name: \"a\\x00b\"");
}

TEST(DescriptorValue, CopiesShareNothing) {
  Descriptor source = testRule();
  source.content.push_back("one");
  Descriptor copy = source;
  copy.content.push_back("two");
  source.content.push_back("three");
  EXPECT_EQ(copy.content, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(source.content, (std::vector<std::string>{"one", "three"}));
  std::string before = descriptorText(source);
  descriptorText(source);
  EXPECT_EQ(descriptorText(source), before);
}

TEST(DescriptorValue, AppendMovesIntoPlace) {
  DescriptorList list;
  Descriptor d = testRule();
  d.content.push_back(std::string(1000, 'x'));
  const char* storage = d.content[0].data();
  appendDescriptor(list, std::move(d));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].content[0].data(), storage);
  EXPECT_EQ(list[0].name, "test");
}

}  // namespace
