// Compact texts of the objects and arrays of the tree being walked. The walk
// prints a member's value again at every enclosing object that it visits; the
// text of an object holds the texts of everything inside it, so each text is
// written once and every later line prints a view of it.
#pragma once

#include <string_view>

#include "json/node.h"

// The compact text of `value`, an object or array inside `enclosing`. When it
// is not known yet, the text of `enclosing` is written with the spans of all
// containers in it. The view holds until the next call.
std::string_view containerText(const json::Node& value, const json::Node& enclosing);

// Drops every text, at the end of a walk: another tree may reuse the nodes' addresses.
void forgetContainerTexts();
