// A compact one-line form of an element tree for tests:
//   element: tag, [name="value" ...] in table order, (children, ...) when any
//   text: its quoted text; comment: !"..."; CDATA: C"..."
#pragma once

#include <string>

#include "html/node.h"
#include "output/quoted_text.h"

inline void appendTreeDump(std::string& out, const html::Node* n) {
  using html::NodeKind;
  switch (n->kind) {
    case NodeKind::Text: appendQuoted(out, n->text); return;
    case NodeKind::Comment:
      out += '!';
      appendQuoted(out, n->text);
      return;
    case NodeKind::CData:
      out += 'C';
      appendQuoted(out, n->text);
      return;
    case NodeKind::Element: break;
  }
  out += n->tag();
  if (n->attributes != nullptr) {
    out += '[';
    for (std::uint32_t i = 0; i < n->attributeCount; ++i) {
      if (i > 0) out += ' ';
      out += n->attributes[i].name;
      out += '=';
      appendQuoted(out, n->attributes[i].value);
    }
    out += ']';
  }
  if (n->firstChild == nullptr) return;
  out += '(';
  std::uint32_t seen = 0;
  for (const html::Node* c = n->firstChild; c != nullptr; c = c->nextSibling, ++seen) {
    if (c != n->firstChild) out += ',';
    appendTreeDump(out, c);
  }
  out += ')';
  if (seen != n->childCount) out += "<childCount mismatch>";
}

inline std::string treeDump(const html::Node* n) {
  std::string out;
  appendTreeDump(out, n);
  return out;
}
