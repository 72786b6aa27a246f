#include "scrap/extraction.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/tree.h"
#include "html/xml_text.h"
#include "output/output.h"
#include "report/call_trace.h"

namespace {

using ElementList = std::vector<const html::Node*>;

bool contains(std::string_view text, std::string_view needle) {
  TRACE_PROC();
  return text.find(needle) != std::string_view::npos;
}

// The elements below the root of every tag that the descriptors search for,
// found in one search of the tree's lists when the first of them is asked for.
struct TagSearch {
  const html::Tree& tree;
  std::vector<std::string_view> tags;  // each tag once
  std::vector<ElementList> found;      // by tag; empty before the search
};

TagSearch tagSearchOf(const DescriptorList& entry, const html::Tree& tree) {
  TagSearch search{tree, {}, {}};
  for (const Descriptor& d : entry)
    for (std::string_view tag : {std::string_view(d.html_context_tag), std::string_view(d.html_tag)})
      if (std::find(search.tags.begin(), search.tags.end(), tag) == search.tags.end()) search.tags.push_back(tag);
  return search;
}

// The elements of `tag` below the root, in document order. A helper of the
// searching procedure: the element search itself takes the call-trace frame.
const ElementList& elementsOf(TagSearch& search, std::string_view tag) {
  if (search.found.empty()) search.found = html::descendantElements(search.tree, search.tree.root, search.tags);
  auto at = std::find(search.tags.begin(), search.tags.end(), tag) - search.tags.begin();
  return search.found[static_cast<std::size_t>(at)];
}

// The context elements of d below root, with the trace of the attribute filter.
void selectContexts(const Descriptor& d, TagSearch& search, ElementList& candidates, ElementList& contexts) {
  TRACE_PROC();
  if (d.html_context_attrs.empty()) {
    contexts = elementsOf(search, d.html_context_tag);
    return;
  }
  candidates = elementsOf(search, d.html_context_tag);
  writeLine({Decimal(static_cast<std::int64_t>(candidates.size()))});
  for (const html::Node* c : candidates) {
    writeLine({Decimal(static_cast<std::int64_t>(html::childCount(c)))});
    if (!html::hasAttributes(c)) {
      writeLine({"no attributes on this tag"});
      continue;
    }
    if (!html::hasAttribute(c, d.html_context_attrs)) {
      writeLine({"c.attrs does not have the key: ", d.html_context_attrs});
      continue;
    }
    std::string_view v = html::attributeValue(c, d.html_context_attrs);
    writeLine({"c.attrs[key]: ", v});
    if (d.html_context_key.empty()) {
      contexts.push_back(c);
    } else if (contains(v, d.html_context_key)) {
      contexts.push_back(c);
      writeLine({"context_key_ MATCH"});
    } else {
      writeLine({"key does NOT match"});
    }
  }
}

// The inner text made of `texts`: a view of the page where the page holds it
// as one run, as a script element's raw text is; a string of its own otherwise.
ContentText innerTextOf(std::span<const html::Node* const> texts) {
  TRACE_PROC();
  if (std::optional<std::string_view> run = html::joinedPageText(texts)) return ContentText::viewOf(*run);
  return html::joinedText(texts);
}

// The same for the inner text of a whole element.
ContentText innerTextOf(const html::Node* element) {
  TRACE_PROC();
  if (std::optional<std::string_view> run = html::innerPageText(element)) return ContentText::viewOf(*run);
  return html::innerText(element);
}

// Whether the target rule does anything with t; the targets that it passes
// over without a line are dropped before the contexts are searched.
bool ruleTakes(const Descriptor& d, const html::Node* t) {
  TRACE_PROC();
  if (!d.aattrs.empty()) return html::hasAttributes(t) && html::hasAttribute(t, d.aattrs);
  return !d.contains_string.empty();
}

// The target rule for one target t that the rule takes. The pattern rule
// takes t's inner text from `texts`, the texts below the targets; the
// attribute rule prints t's XML text first, which costs more than a walk of
// t, so it walks t for the inner text.
void visitTarget(Descriptor& d, const html::Node* t, const ElementList& texts) {
  TRACE_PROC();
  if (!d.aattrs.empty()) {
    writeLine({"found key [", d.aattrs, "] in : ", html::xmlText(t)});
    std::string_view v = html::attributeValue(t, d.aattrs);
    writeLine({"value: ", v});
    if (!d.contains_string.empty()) {
      ContentText x = innerTextOf(t);
      writeLine({" and string(innerText): ", x.text()});
      if (contains(x.text(), d.contains_string)) {
        writeLine({"ATTRS MATCH"});
        d.content.push_back(std::move(x));
      }
    } else if (!d.attrs_key.empty()) {
      if (contains(v, d.attrs_key)) {
        writeLine({"KEY_MATCH"});
        d.content.push_back(innerTextOf(t));
      }
    } else {
      d.content.emplace_back(std::string(v));
    }
  } else {
    ContentText x = innerTextOf(html::nodesBelow(texts, t));
    writeLine({" string(innerText): ", x.text()});
    if (contains(x.text(), d.contains_string)) {
      writeLine({"PATTERN MATCH"});
      d.content.push_back(std::move(x));
    }
  }
}

// Collects d's results from its contexts; true when the extraction ends here.
// Contexts may nest, and so may targets: a walk of each one's subtree would
// be repeated for every enclosing one. Instead the targets, and the texts that
// inner texts are made of, are listed once, and the run of a list below one
// context or target is found by binary search.
bool targetStep(Descriptor& d, TagSearch& search, const ElementList& contexts) {
  TRACE_PROC();
  if (d.html_tag.empty()) {
    writeLine({"No html_tag specified, return whole context as string"});
    ElementList texts = html::textsBelow(contexts);
    for (const html::Node* c : contexts) d.content.push_back(innerTextOf(html::nodesBelow(texts, c)));
    return true;
  }
  if (contexts.empty()) return false;
  ElementList targets = elementsOf(search, d.html_tag);
  std::erase_if(targets, [&d](const html::Node* t) { return !ruleTakes(d, t); });
  ElementList texts;
  if (d.aattrs.empty()) texts = html::textsBelow(targets);
  for (const html::Node* c : contexts)
    for (const html::Node* t : html::nodesBelow(targets, c)) visitTarget(d, t, texts);
  return false;
}

}  // namespace

void getEntryFromHtml(DescriptorList& entry, const html::Tree& node) {
  TRACE_PROC();
  const std::size_t n = entry.size();
  ElementList contexts;
  ElementList candidates;
  TagSearch search = tagSearchOf(entry, node);
  for (std::size_t i = 0; i < n; ++i) {
    Descriptor& d = entry[i];
    contexts.clear();
    candidates.clear();
    writeLine({"descriptor ", Decimal(static_cast<std::int64_t>(i)), " content: ", descriptorText(d)});
    selectContexts(d, search, candidates, contexts);
    if (targetStep(d, search, contexts)) return;
  }
}
