// The JSON stage of the run: the JSON text collected by the second descriptor,
// cleaned up, parsed and walked.
#pragma once

#include <string>
#include <string_view>

#include "json/reader.h"
#include "scrap/descriptor.h"

// The text clean-up step between the extraction and the JSON reader. The text
// goes to the reader as collected, so it returns it unchanged: the same bytes,
// not a copy of what may be most of the page.
std::string_view cleanJsonText(std::string_view text);

// Sets jsonString and jsonNode (the driver's own values) and walks the tree
// from main_loop(root, 0, "H"). Raises IndexError "index out of bounds, the
// container is empty" when the second descriptor collected nothing, and the
// reader's JsonError.
// jsonString views the text collected in `entry` (the page's bytes, or the
// item's own string), which outlives it.
void jsonStage(const DescriptorList& entry, std::string_view& jsonString, json::Tree& jsonNode);
