// JSON reader: parses a whole text into a JSON tree. Accepts comments and
// trailing commas; nests containers at most 1000 levels below the top-level
// value; keeps a number that does not convert as its text.
#pragma once

#include <string>
#include <string_view>

#include "json/node.h"
#include "memory/arena_tree.h"

namespace json {

// Owns the JSON tree of one text: every node and member of it, and the strings
// and names decoded from escapes. The other strings and names, the numbers
// kept as text and the compact texts of objects and arrays (json::sourceText)
// are views of the text: a tree is read only while its text is alive.
using Tree = memory::ArenaTree<Node>;

// Deepest level at which a container may open; the top-level value is at 0.
inline constexpr int kMaxLevel = 1000;

// Raises JsonError "input(L, C) Error: X expected".
Tree readJson(std::string_view text);
// A temporary text would leave the tree's views dangling: refused at compile time.
Tree readJson(std::string&& text) = delete;

}  // namespace json
