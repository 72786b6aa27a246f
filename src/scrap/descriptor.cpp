/*
 * Builds the one-line text form of a descriptor, each string value going through appendQuoted
 * after its label, and moves finished descriptors into a list.
 */
#include "scrap/descriptor.h"

#include "output/quoted_text.h"
#include "report/call_trace.h"

std::string descriptorText(const Descriptor& d) {
  TRACE_PROC();
  std::string out = "(";
  auto field = [&out](const char* label, const std::string& value) {
    out += label;
    appendQuoted(out, value);
  };
  field("name: ", d.name);
  field(", html_tag: ", d.html_tag);
  field(", html_context_tag: ", d.html_context_tag);
  field(", html_context_attrs: ", d.html_context_attrs);
  field(", html_context_key: ", d.html_context_key);
  field(", contains_string: ", d.contains_string);
  field(", aattrs: ", d.aattrs);
  field(", attrs_key: ", d.attrs_key);
  out += ", content: @[";
  for (std::size_t i = 0; i < d.content.size(); ++i) {
    if (i > 0) out += ", ";
    appendQuoted(out, d.content[i].text());
  }
  out += "], getInline: ";
  out += d.getInline ? "true" : "false";
  out += ')';
  return out;
}

void appendDescriptor(DescriptorList& list, Descriptor&& d) {
  TRACE_PROC();
  // May reallocate the list, which ends references into it; the caller's d stays valid, but its
  // strings are unspecified.
  list.push_back(std::move(d));
}
