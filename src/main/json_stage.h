// The JSON stage of the run: the JSON text collected by the second descriptor,
// parsed and walked. (Interface stub; the JSON stage replaces it.)
#pragma once

#include <string>

#include "json/reader.h"
#include "scrap/descriptor.h"

// Sets jsonString and jsonNode (the driver's own values) and walks the tree.
void jsonStage(const DescriptorList& entry, std::string& jsonString, json::Tree& jsonNode);
