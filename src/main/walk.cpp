#include "main/walk.h"

#include <string>

#include "main/member_text.h"
#include "main/trace_prefix.h"
#include "output/output.h"
#include "report/call_trace.h"

using json::Kind;

namespace {

std::string joined(std::string_view path, std::string_view separator, std::string_view key) {
  std::string s;
  s.reserve(path.size() + separator.size() + key.size());
  s.append(path).append(separator).append(key);
  return s;
}

}  // namespace

void main_loop(const json::Node& node, std::int64_t depth, std::string_view path) {
  TRACE_PROC();
  if (json::length(node) == 0) return;
  if (node.kind == Kind::Array) {
    do_array_loop(node, depth, path, "");
    return;
  }
  // The walk never changes the tree, so both passes read the member table itself.
  std::string text;  // one member's text form at a time
  for (const json::Member& m : json::members(node)) {
    dbg_ml(depth);
    text.clear();
    appendMemberText(text, json::memberName(m), &m.value);
    writeLine({"element: ", text, " path: ", path});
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
    writeLine({"node : ", "array_node_len: ", Decimal(static_cast<std::int64_t>(json::length(e))), " ,subkind: ",
               json::kindName(e.kind), "mainkind: ", mainKind});
    main_loop(e, depth + 1, elementPath);
  }
}
