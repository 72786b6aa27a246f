// The extraction: applies the descriptors of a list, in order, to an element
// tree, appends what each collects to its `content` and prints the trace of
// every decision. A descriptor without a target tag collects its contexts'
// inner text and ends the extraction. An inner text that the page holds as
// one run is collected as a view of the page, which must outlive `entry`.
#pragma once

#include "html/reader.h"
#include "html/tree.h"
#include "scrap/descriptor.h"

// Every tag search starts at the root of `node`, the page's element tree.
void getEntryFromHtml(DescriptorList& entry, const html::Tree& node);
