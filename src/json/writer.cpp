#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "report/call_trace.h"

namespace json {

namespace {

// What each byte becomes inside a JSON string; an empty entry: the byte itself.
struct Escapes {
  char text[256][7];
  unsigned char size[256];
};

constexpr Escapes makeEscapes() {
  Escapes e{};
  const char* hex = "0123456789ABCDEF";
  auto set = [&](int c, const char* s) {
    int n = 0;
    while (s[n] != '\0') {
      e.text[c][n] = s[n];
      ++n;
    }
    e.size[c] = static_cast<unsigned char>(n);
  };
  for (int c = 0; c < 0x20; ++c) {
    char u[7] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF], '\0'};
    set(c, u);
  }
  set(0x08, "\\b");
  set(0x09, "\\t");
  set(0x0A, "\\n");
  set(0x0B, "\\u000b");
  set(0x0C, "\\f");
  set(0x0D, "\\r");
  set('"', "\\\"");
  set('\\', "\\\\");
  return e;
}

constexpr Escapes kEscapes = makeEscapes();

void appendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
  TRACE_PROC();
  out += '"';
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    const char* run = p;
    while (p != end && kEscapes.size[static_cast<unsigned char>(*p)] == 0) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    unsigned char c = static_cast<unsigned char>(*p++);
    out.append(kEscapes.text[c], kEscapes.size[c]);
  }
  out += '"';
}

void appendFloat(std::string& out, double value) {
  TRACE_PROC();
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16).ptr;
  out.append(text, static_cast<std::size_t>(end - text));
  for (const char* p = text; p != end; ++p)
    if (*p == '.' || *p == 'e') return;
  out += ".0";
}

void appendCompact(std::string& out, const Node& node) {
  TRACE_PROC();
  switch (node.kind) {
    case Kind::Null: out += "null"; return;
    case Kind::Bool: out += node.flag ? "true" : "false"; return;
    case Kind::Int: appendInteger(out, node.integer); return;
    case Kind::Float: appendFloat(out, node.number); return;
    case Kind::String:
      if (node.numberText) out.append(stringText(node));
      else appendJsonString(out, stringText(node));
      return;
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const Member& m : members(node)) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, memberName(m));
        out += ':';
        appendCompact(out, m.value);
      }
      out += '}';
      return;
    }
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const Node& e : elements(node)) {
        if (!first) out += ',';
        first = false;
        appendCompact(out, e);
      }
      out += ']';
      return;
    }
  }
}

std::string compactText(const Node& node) {
  TRACE_PROC();
  std::string out;
  appendCompact(out, node);
  return out;
}

}  // namespace json
