// One extraction rule with the results collected for it. A plain value:
// copying one copies its strings and its content items, where an item that
// views the page is copied as a view (scrap/content_text.h).
#pragma once

#include <string>
#include <vector>

#include "scrap/content_text.h"

struct Descriptor {
  std::string name;                  // label, read only by the text form
  std::string html_tag;              // target tag inside each context; empty: collect the contexts' inner text
  std::string html_context_tag;      // tag of the context elements, always applied
  std::string html_context_attrs;    // attribute a context must carry; empty: no filter
  std::string html_context_key;      // text that attribute's value must contain; empty: presence suffices
  std::string contains_string;       // text a target's inner text must contain; empty: not set
  std::string aattrs;                // attribute of the target; empty: not set
  std::string attrs_key;             // text the target's attribute value must contain; empty: not set
  std::vector<ContentText> content;  // results, appended in order; items may view the page
  bool getInline = false;            // carried and shown, nothing else reads it
};

using DescriptorList = std::vector<Descriptor>;

// "(name: "...", html_tag: "...", ..., content: @["...", ...], getInline: false)"
std::string descriptorText(const Descriptor& d);

// Moves a finished descriptor in at the end of the list.
void appendDescriptor(DescriptorList& list, Descriptor&& d);
