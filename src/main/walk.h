// The JSON trace walk: main_loop visits a node; do_loop and do_array_loop walk
// an object member's object and an array, handing each child back to main_loop.
// They only read the tree and print through piece and line output.
#pragma once

#include <cstdint>
#include <string_view>

#include "json/node.h"

void main_loop(const json::Node& node, std::int64_t depth, std::string_view path);
void do_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key);
void do_array_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key);
