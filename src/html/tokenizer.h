// Tokenizing: one forward pass over the page bytes that splits them into
// text, tags, comments and CDATA sections and hands each to the tree builder.
// Texts and names point into the page where they are taken unchanged.
#pragma once

#include <string_view>

#include "html/tree_builder.h"

namespace html {

void tokenize(std::string_view page, TreeBuilder& builder);

}  // namespace html
