// JSON reader. (Interface stub; the reader replaces it.)
#pragma once

#include <string_view>

namespace json {

struct Node;

// Owns the JSON tree of one text.
struct Tree {
  const Node* root = nullptr;
};

// Raises JsonError "input(L, C) Error: X expected".
Tree readJson(std::string_view text);

}  // namespace json
