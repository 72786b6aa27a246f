// The JSON trace walk: main_loop visits a node; do_loop and do_array_loop walk
// an object member's object and an array, handing each child back to main_loop.
// They only read the tree and print through piece and line output.
//
// `texts` is the state of the walk that a call belongs to, handed down to every
// call below it. A call without it starts a walk of its own: it keeps the
// walk's texts while it runs and drops them when it ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "json/node.h"
#include "main/compact_texts.h"

void main_loop(const json::Node& node, std::int64_t depth, std::string_view path, ContainerTexts* texts = nullptr);
void do_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key,
             ContainerTexts* texts = nullptr);
void do_array_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key,
                   ContainerTexts* texts = nullptr);
