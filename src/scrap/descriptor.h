// One extraction rule with the results collected for it.
#pragma once

#include <string>
#include <vector>

struct Descriptor {
  std::string name;                // label, read only by the text form
  std::string html_tag;            // target tag inside each context; empty: collect the contexts' inner text
  std::string html_context_tag;    // tag of the context elements, always applied
  std::string html_context_attrs;  // attribute a context must carry; empty: no filter
  std::string html_context_key;    // text that attribute's value must contain; empty: presence suffices
  std::string contains_string;     // text a target's inner text must contain; empty: not set
  std::string aattrs;              // attribute of the target; empty: not set
  std::string attrs_key;           // text the target's attribute value must contain; empty: not set
  std::vector<std::string> content;  // results, appended in order
  bool getInline = false;            // carried and shown, nothing else reads it
};

using DescriptorList = std::vector<Descriptor>;

// "(name: "...", html_tag: "...", ..., content: @["...", ...], getInline: false)"
std::string descriptorText(const Descriptor& d);

// Moves a finished descriptor in at the end of the list.
void appendDescriptor(DescriptorList& list, Descriptor&& d);
