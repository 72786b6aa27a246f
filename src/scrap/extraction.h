// The extraction: applies the descriptors of a list, in order, to an element
// tree, appends what each collects to its `content` and prints the trace of
// every decision. A descriptor without a target tag collects its contexts'
// inner text and ends the extraction. An inner text that the page holds as
// one run is collected as a view of the page, which must outlive `entry`.
#pragma once

#include "html/node.h"
#include "html/reader.h"
#include "scrap/descriptor.h"

void getEntryFromHtml(DescriptorList& entry, const html::Node* root);
