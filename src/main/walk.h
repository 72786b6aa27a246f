// The JSON trace walk: main_loop visits a node; do_loop and do_array_loop walk
// an object member's object and an array, handing each child back to main_loop.
// They only read the tree and print through piece and line output.
//
// A member line shows its value's compact text. An object or array whose
// source bytes are that text goes out as a view of the source (the text the
// tree was read from must be alive); any other value that escaping changes is
// written into `scratch`, where its compact children come from the source too.
// Nothing is kept from one line to the next, so what a line costs follows what
// it prints.
//
// `scratch` belongs to the walk that a call is part of and is handed down to
// every call below it. A call without it starts a walk of its own, with its own
// scratch while it runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "json/node.h"

void main_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string* scratch = nullptr);
void do_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key,
             std::string* scratch = nullptr);
void do_array_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key,
                   std::string* scratch = nullptr);
