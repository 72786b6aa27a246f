// The extraction: applies the descriptors of a list to an element tree.
// (Interface stub; the extraction replaces it.)
#pragma once

#include "html/reader.h"
#include "scrap/descriptor.h"

void getEntryFromHtml(DescriptorList& entry, const html::Node* root);
