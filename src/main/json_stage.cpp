#include "main/json_stage.h"

#include "json/writer.h"
#include "main/walk.h"
#include "report/call_trace.h"
#include "report/error.h"

std::string_view cleanJsonText(std::string_view text) {
  TRACE_PROC();
  return text;
}

void jsonStage(const DescriptorList& entry, std::string_view& jsonString, json::Tree& jsonNode) {
  TRACE_PROC();
  // The list holds the two built-in descriptors; the second is "script-json".
  if (entry.size() < 2 || entry[1].content.empty()) throw IndexError("index out of bounds, the container is empty");
  jsonString = cleanJsonText(entry[1].content.front().text());
  jsonNode = json::readJson(jsonString);
  // Each member line shows its value's compact text, and a value stands inside
  // each of the containers above it: written once, as the text was read, or
  // rendered now where the reader could not, every text is a view.
  json::renderCompactTexts(*jsonNode.root, jsonString.size(), jsonNode.storage);
  main_loop(*jsonNode.root, 0, "H");
}
