// The JSON trace walk: main_loop visits a node; do_loop and do_array_loop walk
// an object member's object and an array, handing each child back to main_loop.
// They only read the tree and print through piece and line output.
//
// A member line shows its value's compact text. An object or array whose
// source bytes are that text goes out as a view of the source (the text the
// tree was read from must be alive); any other value that escaping changes is
// written into the line as it goes out, its compact children copied from the
// source. Nothing is kept from one line to the next, so what a line costs
// follows what it prints.
#pragma once

#include <cstdint>
#include <string_view>

#include "json/node.h"

void main_loop(const json::Node& node, std::int64_t depth, std::string_view path);
void do_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key);
void do_array_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key);
