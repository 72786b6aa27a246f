#pragma once

#include <string>

#include "json/node.h"
#include "json/writer.h"

// The compact text of `node` written from the tree alone, taking no text from
// the source or from a text written while reading or rendering: what every
// compact text must equal.
inline std::string plainJson(const json::Node& node) {
  std::string out;
  if (node.kind == json::Kind::Object) {
    out += '{';
    for (const json::Member& m : json::members(node)) {
      if (&m != node.members) out += ',';
      json::appendJsonString(out, json::memberName(m));
      out += ':';
      out += plainJson(m.value);
    }
    out += '}';
  } else if (node.kind == json::Kind::Array) {
    out += '[';
    for (const json::Node& e : json::elements(node)) {
      if (&e != node.elements) out += ',';
      out += plainJson(e);
    }
    out += ']';
  } else {
    json::appendCompact(out, node);
  }
  return out;
}
