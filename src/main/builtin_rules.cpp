/*
 * Builds two descriptors by value and lists them in a fixed order. Each call gives fresh ones with
 * empty content, which the extraction fills later in the list that the driver keeps.
 */
#include "main/builtin_rules.h"

#include "report/call_trace.h"

// All ten fields each.
Descriptor testRule() {
  TRACE_PROC();
  return Descriptor{.name = "test",
                    .html_tag = "p",
                    .html_context_tag = "div",
                    .html_context_attrs = "class",
                    .html_context_key = "css-19re50j",
                    .contains_string = "",
                    .aattrs = "class",
                    .attrs_key = "css-svet6u",
                    .content = {},
                    .getInline = false};
}

Descriptor scriptJsonRule() {
  TRACE_PROC();
  return Descriptor{.name = "script-json",
                    .html_tag = "",
                    .html_context_tag = "script",
                    .html_context_attrs = "type",
                    .html_context_key = "application/json",
                    .contains_string = "",
                    .aattrs = "",
                    .attrs_key = "",
                    .content = {},
                    .getInline = false};
}

DescriptorList builtInRules() {
  TRACE_PROC();
  DescriptorList entry;
  appendDescriptor(entry, testRule());
  // Has to stay second: jsonStage reads the collected JSON text from entry[1] and throws
  // IndexError when that descriptor's content is empty.
  appendDescriptor(entry, scriptJsonRule());
  return entry;
}
