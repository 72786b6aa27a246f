// JSON reader: parses a whole text into a JSON tree. Accepts comments and
// trailing commas; nests containers at most 1000 levels below the top-level
// value; keeps a number that does not convert as its text.
#pragma once

#include <string>
#include <string_view>

#include "json/node.h"
#include "memory/arena_tree.h"

namespace json {

// Owns the JSON tree of one text: every node and member of it, the strings
// and names decoded from escapes, and the compact text of the document as
// written while it was read. The other strings and names, the numbers kept as
// text and the compact texts of objects and arrays that stand compact
// (json::sourceText) are views of the text: a tree is read only while its
// text is alive.
using Tree = memory::ArenaTree<Node>;

// Deepest level at which a container may open; the top-level value is at 0.
inline constexpr int kMaxLevel = 1000;

// Every object and array that does not stand compact has its compact text as
// a view (json::compactView) of the document's compact text, written as the
// text is read, unless that outgrew its storage before the container ended,
// or an object merged repeated names at or below the container: for those,
// json::renderCompactTexts renders them. A decoded string that the string
// rule writes as it is is a view of that text too.
// Raises JsonError "input(L, C) Error: X expected".
Tree readJson(std::string_view text);
// A temporary text would leave the tree's views dangling: refused at compile time.
Tree readJson(std::string&& text) = delete;

}  // namespace json
