// The XML text of an element: the element and everything below it, with
// attributes in attribute-table slot order. Elements without text children put
// each child element on a line of its own, indented by two blanks per level.
#pragma once

#include <string>

#include "html/node.h"

namespace html {

std::string xmlText(const Node* element);

}  // namespace html
