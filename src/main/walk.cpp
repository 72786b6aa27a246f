#include "main/walk.h"

#include <string>

#include "json/writer.h"
#include "main/member_text.h"
#include "main/trace_prefix.h"
#include "output/output.h"
#include "output/quoted_text.h"
#include "report/call_trace.h"

using json::Kind;

namespace {

std::string joined(std::string_view path, std::string_view separator, std::string_view key) {
  TRACE_PROC();
  std::string s;
  s.reserve(path.size() + separator.size() + key.size());
  s.append(path).append(separator).append(key);
  return s;
}

// The text that a member line shows for `value`, taken from where it already
// stands when it can. `bare`: a string that the string rule leaves unchanged,
// given without its double quotes. `written`: no such text; the line writes
// the value's compact text as it goes out.
struct ValueText {
  std::string_view text;
  bool bare;
  bool written;
};

ValueText valueText(const json::Member& member, char (&number)[32]) {
  TRACE_PROC();
  const json::Node& value = member.value;
  switch (value.kind) {
    case Kind::Object:
    case Kind::Array:
      if (std::string_view source = json::compactView(value); !source.empty()) return {source, false, false};
      break;
    case Kind::String:
      if (value.numberText) return {json::stringText(value), false, false};
      // A string in place stands without escapes, just as the rule writes it.
      if (value.memberInPlace || json::jsonStringUnchanged(json::stringText(value)))
        return {json::stringText(value), true, false};
      break;
    case Kind::Int:
    case Kind::Float:
      if (value.memberInPlace) return {json::memberValueSource(member), false, false};
      [[fallthrough]];
    default: return {json::scalarText(value, number), false, false};
  }
  return {{}, false, true};
}

}  // namespace

void main_loop(const json::Node& node, std::int64_t depth, std::string_view path) {
  TRACE_PROC();
  if (json::length(node) == 0) return;
  if (node.kind == Kind::Array) {
    do_array_loop(node, depth, path, "");
    return;
  }
  // The walk never changes the tree, so both passes read the member table
  // itself. Each member line carries the member's text form, written as its
  // pieces: a name or value that escaping leaves unchanged goes out as it is.
  std::string quoted;
  char number[32];
  // The text of each object or array member is found through its block,
  // which the lines before it give time to arrive in the cache.
  for (const json::Member& m : json::members(node)) json::prefetchCompactView(m.value);
  for (const json::Member& m : json::members(node)) {
    dbg_ml(depth);
    std::string_view name = json::memberName(m);
    bool plainName = quotedUnchanged(name);
    if (!plainName) {
      quoted.clear();
      appendQuoted(quoted, name);
      name = quoted;
    }
    ValueText value = valueText(m, number);
    static constexpr std::string_view kBetween[2][2] = {{", val: ", ", val: \""}, {"\", val: ", "\", val: \""}};
    std::string_view opening = plainName ? "element: (key: \"" : "element: (key: ";
    if (value.written) {
      beginLine();
      for (std::string_view part : {opening, name, kBetween[plainName][false]}) appendToLine(part);
      json::emitCompact(m.value, appendToLine);
      for (std::string_view part : {std::string_view(") path: "), path}) appendToLine(part);
      endLine();
      continue;
    }
    writeLine(
        {opening, name, kBetween[plainName][value.bare], value.text, value.bare ? "\") path: " : ") path: ", path});
  }
  for (const json::Member& m : json::members(node)) {
    if (m.value.kind == Kind::Object) do_loop(m.value, depth, path, json::memberName(m));
    else if (m.value.kind == Kind::Array) do_array_loop(m.value, depth + 1, path, json::memberName(m));
  }
}

void do_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key) {
  TRACE_PROC();
  std::string objectPath = joined(path, "-", node_key);
  dbg_dl(depth);
  writePiece(objectPath);
  writePiece("\n");
  dbg_dl(depth);
  writeLine({"childs: "});
  for (const json::Member& m : json::members(node)) {
    dbg_dl(depth);
    writePieces({path, "-", json::memberName(m), " [", json::kindName(m.value.kind), "] \n"});
    main_loop(m.value, depth + 1, objectPath);
  }
}

void do_array_loop(const json::Node& node, std::int64_t depth, std::string_view path, std::string_view node_key) {
  TRACE_PROC();
  dbg_al(depth);
  writeLine({"Key: ", node_key});
  dbg_al(depth);
  writeLine({"Array Length", Decimal(static_cast<std::int64_t>(json::length(node)))});
  dbg_al(depth);  // this line stays open: the next output continues it
  std::string elementPath = joined(path, "-A-", node_key);
  std::string_view mainKind = json::kindName(node.kind);
  for (const json::Node& e : json::elements(node)) {
    dbg_al(depth);
    writeLine({"node : ", "array_node_len: ", Decimal(static_cast<std::int64_t>(json::length(e))),
               " ,subkind: ", json::kindName(e.kind), "mainkind: ", mainKind});
    main_loop(e, depth + 1, elementPath);
  }
}
