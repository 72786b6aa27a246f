/*
 * Appends the pair to the caller's string, keeping what it holds; memberText starts from an empty
 * one.
 */
#include "main/member_text.h"

#include "json/writer.h"
#include "output/quoted_text.h"
#include "report/call_trace.h"

void appendMemberText(std::string& out, std::string_view name, const json::Node* value) {
  TRACE_PROC();
  out += "(key: ";
  appendQuoted(out, name);
  out += ", val: ";
  // A null pointer means no value; a JSON null is a node and is written by appendCompact.
  if (value != nullptr) json::appendCompact(out, *value);
  else out += "nil";
  out += ')';
}

std::string memberText(std::string_view name, const json::Node* value) {
  TRACE_PROC();
  std::string out;
  appendMemberText(out, name, value);
  return out;
}
