// Compact texts of the objects and arrays of the tree being walked. The walk
// prints a member's value again at every enclosing object that it visits; the
// text of an object holds the texts of everything inside it, so each text is
// written once and every later line prints a view of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json/node.h"
#include "json/writer.h"

// The texts of one walk, kept by the walk that owns them and dropped with it:
// another tree may reuse the nodes' addresses. Only containerText reads or
// changes the fields.
struct ContainerTexts {
  std::string text;               // the texts written so far, back to back
  std::vector<json::Span> slots;  // open addressing by node address; empty: node == nullptr
  std::size_t used = 0;           // slots taken
  std::vector<json::Span> written;  // spans of the last text written
};

// The compact text of `value`, an object or array inside `enclosing`. When it
// is not in `texts` yet, the text of `enclosing` is written there with the
// spans of all containers in it. The view holds until the next call.
std::string_view containerText(ContainerTexts& texts, const json::Node& value, const json::Node& enclosing);
