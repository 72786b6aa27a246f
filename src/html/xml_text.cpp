/*
 * Writes a node tree depth first into one growing string that is passed down by reference. Each
 * element writes its start tag and attributes, recurses into child elements, hands other children
 * to the leaf writer, then writes its end tag. Texts and comments also have their apostrophes
 * escaped, attribute values do not, and CDATA is copied unchanged.
 */
#include "html/xml_text.h"

#include <string_view>

#include "report/call_trace.h"

namespace html {

namespace {

// & < > " and, in texts, the apostrophe as entities; every other byte unchanged.
void appendEscaped(std::string& out, std::string_view text, bool apostrophe) {
  TRACE_PROC();
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'':
        if (apostrophe) out += "&apos;";
        else out += c;
        break;
      default: out += c;
    }
  }
}

// A node other than an element.
void appendLeaf(std::string& out, const Node* n) {
  TRACE_PROC();
  switch (n->kind) {
    case NodeKind::Element: break;
    case NodeKind::Text: appendEscaped(out, n->text, true); break;
    case NodeKind::Comment:
      out += "<!-- ";
      appendEscaped(out, n->text, true);
      out += " -->";
      break;
    case NodeKind::CData:
      out += "<![CDATA[";
      out += n->text;
      out += "]]>";
      break;
  }
}

// One call-trace frame per level, so a very deep tree ends with the call-depth stop.
void appendElement(std::string& out, const Node* e, std::size_t indent, bool newlines, bool afterText) {
  TRACE_PROC();
  // The outermost element has indent 0 and so gets no break before it. After a text nothing is
  // inserted, since blanks there would become part of that text.
  if (indent > 0 && !afterText) {
    if (newlines) out += '\n';
    out.append(indent, ' ');
  }
  out += '<';
  out += e->tag();
  for (std::uint32_t i = 0; i < e->attributeCount; ++i) {
    out += ' ';
    out += e->attributes[i].name;
    out += "=\"";
    appendEscaped(out, e->attributes[i].value, false);
    out += '"';
  }
  if (e->firstChild == nullptr) {
    out += " />";
    return;
  }
  out += '>';
  // One direct text child, even the last, makes the whole element inline, so all children are
  // scanned before the first is written. Newlines then stay off for the entire subtree, but blanks
  // do not: at indent 2, a "b" element that comes first in its inline parent still gets two blanks
  // before it.
  bool isInline = false;
  for (const Node* c = e->firstChild; c != nullptr; c = c->nextSibling)
    if (c->kind == NodeKind::Text) isInline = true;
  bool previousIsText = false;
  for (const Node* c = e->firstChild; c != nullptr; c = c->nextSibling) {
    if (c->kind == NodeKind::Element)
      appendElement(out, c, isInline ? indent : indent + 2, isInline ? false : newlines, previousIsText);
    else appendLeaf(out, c);
    // A comment or CDATA section resets this, so an element after one is indented again.
    previousIsText = c->kind == NodeKind::Text;
  }
  if (!isInline) {
    if (newlines) out += '\n';
    out.append(indent, ' ');
  }
  out += "</";
  out += e->tag();
  out += '>';
}

}  // namespace

std::string xmlText(const Node* element) {
  TRACE_PROC();
  std::string out;
  out.reserve(256);  // most elements' texts fit, which then grow no string
  appendElement(out, element, 0, true, false);
  return out;
}

}  // namespace html
