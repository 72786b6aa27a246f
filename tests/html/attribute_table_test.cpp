#include "html/attribute_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> orderedNames(const std::vector<std::string>& names) {
  std::vector<html::Attribute> attributes;
  for (const std::string& n : names) attributes.push_back({n, ""});
  html::AttributeSlots table;
  html::orderAttributes(attributes, table);
  std::vector<std::string> out;
  for (const html::Attribute& a : attributes) out.emplace_back(a.name);
  return out;
}

std::vector<std::string> numberedNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("a" + std::to_string(i));
  return names;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t space; (space = text.find(' ', start)) != std::string::npos; start = space + 1)
    words.push_back(text.substr(start, space - start));
  words.push_back(text.substr(start));
  return words;
}

TEST(AttributeTable, HomeSlotsOfCommonNames) {
  const std::pair<const char*, std::uint32_t> homes[] = {{"src", 0},   {"style", 4}, {"lang", 7},   {"type", 19},
                                                         {"class", 30}, {"rel", 31},  {"id", 33},     {"alt", 36},
                                                         {"href", 46},  {"name", 48}, {"title", 55}, {"height", 55}};
  for (auto [name, slot] : homes) EXPECT_EQ(html::murmurHash3(name) % 64, slot) << name;
}

TEST(AttributeTable, ReferenceHashes) {
  EXPECT_EQ(html::murmurHash3(""), 0u);
  EXPECT_EQ(html::murmurHash3("class"), 4150915742u);
  EXPECT_EQ(html::murmurHash3("height"), 528209143u);
}

TEST(AttributeTable, SlotOrderNotTagOrder) {
  EXPECT_EQ(orderedNames({"alt", "src"}), (std::vector<std::string>{"src", "alt"}));
  EXPECT_EQ(orderedNames({"href", "class"}), (std::vector<std::string>{"class", "href"}));
  // Same home slot: the first written takes it, the second the next one up.
  EXPECT_EQ(orderedNames({"title", "height"}), (std::vector<std::string>{"title", "height"}));
  EXPECT_EQ(orderedNames({"height", "title"}), (std::vector<std::string>{"height", "title"}));
}

TEST(AttributeTable, RepeatedNameKeepsSlotTakesLaterValue) {
  std::vector<html::Attribute> attributes = {{"id", "1"}, {"class", "2"}, {"id", "3"}, {"Id", "4"}};
  html::AttributeSlots table;
  html::orderAttributes(attributes, table);
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].name, "class");
  EXPECT_EQ(attributes[1].name, "id");
  EXPECT_EQ(attributes[1].value, "3");
  EXPECT_EQ(attributes[2].name, "Id");
}

TEST(AttributeTable, DoublesWhenThe44thNameArrives) {
  // 43 names still fit the 64 slots; the 44th makes the table re-insert them
  // into 128 slots in ascending order of their old slots.
  EXPECT_EQ(orderedNames(numberedNames(43)),
            split("a21 a31 a16 a10 a4 a6 a12 a22 a39 a14 a19 a35 a42 a32 a3 a33 a30 a13 a7 a17 a25 a37 a41 a11 a5 "
                  "a18 a29 a24 a28 a40 a0 a38 a8 a36 a9 a15 a2 a1 a20 a26 a27 a34 a23"));
  EXPECT_EQ(orderedNames(numberedNames(44)),
            split("a16 a6 a19 a42 a32 a3 a30 a13 a7 a25 a41 a24 a28 a0 a36 a2 a43 a27 a21 a31 a10 a4 a12 a22 a39 "
                  "a14 a35 a33 a17 a37 a11 a5 a18 a29 a40 a38 a8 a9 a15 a20 a1 a26 a34 a23"));
}

TEST(AttributeTable, ReusedTableStartsAgainAt64Slots) {
  html::AttributeSlots table;
  std::vector<html::Attribute> many;
  std::vector<std::string> names = numberedNames(100);
  for (const std::string& n : names) many.push_back({n, ""});
  html::orderAttributes(many, table);
  EXPECT_EQ(many.size(), 100u);
  std::vector<html::Attribute> two = {{"alt", ""}, {"src", ""}};
  html::orderAttributes(two, table);
  EXPECT_EQ(two[0].name, "src");
  EXPECT_EQ(two[1].name, "alt");
}

}  // namespace
