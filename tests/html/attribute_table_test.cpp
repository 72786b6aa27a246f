/*
 * Checks the order in which html::orderAttributes leaves a tag's attributes, which it rearranges
 * in place with the help of an AttributeSlots table. Pinned hash values come first, since the
 * written-out orders rest on them. The last test instead compares with modelOrder, a plain model
 * of the table; the model and the name generator use murmurHash3 themselves, so only the pinned
 * values and written-out orders would show a changed hash.
 */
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

// Cuts at single spaces, and the rest after the last space is a word too. The expected lists are
// adjacent literals, so each piece but the last must end in a space or two names would fuse.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t space; (space = text.find(' ', start)) != std::string::npos; start = space + 1)
    words.push_back(text.substr(start, space - start));
  words.push_back(text.substr(start));
  return words;
}

// The table as the rule states it: a probe walks the run slot by slot.
std::vector<html::Attribute> modelOrder(const std::vector<html::Attribute>& attributes) {
  // Each slot holds an index into held, or -1 when empty. held keeps the distinct names in order
  // of arrival, so a doubling moves only indexes.
  std::vector<int> slots(64, -1);
  std::vector<html::Attribute> held;
  // Returns the slot that holds name or, failing that, the empty slot where it belongs. It ends
  // because the growth check below keeps empty slots in the table.
  auto probe = [&](std::string_view name) {
    std::size_t i = html::murmurHash3(name) % slots.size();
    while (slots[i] >= 0 && held[slots[i]].name != name) i = (i + 1) % slots.size();
    return i;
  };
  for (const html::Attribute& a : attributes) {
    std::size_t i = probe(a.name);
    // A repeat overwrites the value where it stands and leaves before the growth check, so only
    // new names can double the table.
    if (slots[i] >= 0) {
      held[slots[i]].value = a.value;
      continue;
    }
    // Checked before the new name goes in: with 42 held, 128 < 126 is false; with 43 held, 128 <
    // 129 is true, so the 44th distinct name doubles 64 slots to 128. The next doublings come at
    // the 87th and 172nd names.
    if (slots.size() * 2 < held.size() * 3 || slots.size() - held.size() < 4) {
      std::vector<int> old(slots.size() * 2, -1);
      // After the swap, slots is the larger empty table, which probe now reads, and old holds the
      // former indexes in slot order.
      old.swap(slots);
      for (int index : old)
        if (index >= 0) slots[probe(held[index].name)] = index;
      // The earlier i was a position in the smaller table.
      i = probe(a.name);
    }
    slots[i] = static_cast<int>(held.size());
    held.push_back(a);
  }
  std::vector<html::Attribute> out;
  for (int index : slots)
    if (index >= 0) out.push_back(held[index]);
  return out;
}

// `count` names "<prefix><n>" whose home slot in a table of `slots` slots is `home`.
std::vector<std::string> namesAtHome(const std::string& prefix, std::uint32_t slots, std::uint32_t home, int count) {
  std::vector<std::string> names;
  // Tries prefix0, prefix1 and so on until enough names match, so the result is the same on every
  // run and has no repeats.
  for (int n = 0; static_cast<int>(names.size()) < count; ++n) {
    std::string name = prefix + std::to_string(n);
    if (html::murmurHash3(name) % slots == home) names.push_back(name);
  }
  return names;
}

TEST(AttributeTable, HomeSlotsOfCommonNames) {
  const std::pair<const char*, std::uint32_t> homes[] = {{"src", 0},    {"style", 4}, {"lang", 7},   {"type", 19},
                                                         {"class", 30}, {"rel", 31},  {"id", 33},    {"alt", 36},
                                                         {"href", 46},  {"name", 48}, {"title", 55}, {"height", 55}};
  for (auto [name, slot] : homes) EXPECT_EQ(html::murmurHash3(name) % 64, slot) << name;
}

// These agree with the home slots above: 4150915742 % 64 is 30 for "class", and 528209143 % 64 is
// 55 for "height".
TEST(AttributeTable, ReferenceHashes) {
  EXPECT_EQ(html::murmurHash3(""), 0u);
  EXPECT_EQ(html::murmurHash3("class"), 4150915742u);
  EXPECT_EQ(html::murmurHash3("height"), 528209143u);
}

TEST(AttributeTable, SlotOrderNotTagOrder) {
  // The home slots are 0 for src and 36 for alt, so src comes first although it was written
  // second.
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
  // Stops the test here if the count is off, as the lines below index three entries. "Id" counts
  // separately because names are compared with their case.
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
  // In 64 slots src is at 0 and alt at 36. In a table left large by the 100 names, src could lie
  // at any multiple of 64, possibly after alt, so this order depends on starting small again.
  std::vector<html::Attribute> two = {{"alt", ""}, {"src", ""}};
  html::orderAttributes(two, table);
  EXPECT_EQ(two[0].name, "src");
  EXPECT_EQ(two[1].name, "alt");
}

}  // namespace

namespace {

// Runs of shared home slots, runs that wrap past the last slot, doublings while
// runs are long, and repeats before and after a doubling, in tags below and
// above the size at which repeats are found through the keyed index.
TEST(AttributeTable, CrowdedSlotsFollowTheProbingRule) {
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  auto first = [](const std::vector<std::string>& names, int count) {
    return std::vector<std::string>(names.begin(), names.begin() + count);
  };
  // The prefixes differ so that the two lists share no name when a case joins them. Names at home
  // 5 of 512 are also at home 5 of 64, 128 and 256, which all divide 512, so they collide at each
  // size the table passes through.
  std::vector<std::string> home63 = namesAtHome("w", 64, 63, 50), home0 = namesAtHome("z", 64, 0, 50);
  std::vector<std::string> home5of512 = namesAtHome("d", 512, 5, 200);
  struct Case {
    const char* what;
    std::vector<std::string> names;
  } cases[] = {
      {"wrap in a small tag", join({first(home63, 4), {"src"}, {home63[1], home63[0]}})},
      {"wrap, then names at slot 0", join({first(home63, 10), first(home0, 10)})},
      {"slot 0 first, then wrap", join({first(home0, 10), first(home63, 10)})},
      {"one run through doubling", join({home63, {home63[0], home63[49]}})},
      {"one home in every size", join({home5of512, first(home5of512, 50)})},
      {"repeats at the doubling", join({numberedNames(43), {"a0", "a42"}, numberedNames(44), {"a43"}})},
      {"repeat of a 9-name tag", join({numberedNames(9), {"a8", "a0"}})},
      {"three doublings", numberedNames(300)},
  };
  html::AttributeSlots reused;  // goes through every case
  for (const Case& c : cases) {
    std::vector<std::string> values;
    // The index makes each value unique, so a repeat that kept its earlier value would be noticed.
    for (std::size_t i = 0; i < c.names.size(); ++i) values.push_back(c.names[i] + "=" + std::to_string(i));
    std::vector<html::Attribute> attributes;
    for (std::size_t i = 0; i < c.names.size(); ++i) attributes.push_back({c.names[i], values[i]});
    std::vector<html::Attribute> expected = modelOrder(attributes);
    html::AttributeSlots fresh;
    // Both tables must match the model; anything an earlier case left behind in reused would show
    // as a difference from it.
    for (html::AttributeSlots* table : {&fresh, &reused}) {
      // A copy, since ordering rearranges the vector and the second table needs the same input.
      std::vector<html::Attribute> got = attributes;
      html::orderAttributes(got, *table);
      ASSERT_EQ(got.size(), expected.size()) << c.what;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name) << c.what << " at " << i;
        EXPECT_EQ(got[i].value, expected[i].value) << c.what << " at " << i;
      }
    }
  }
}

}  // namespace
