#pragma once

#include <string>

// The last line of text with its newline; text without a final newline comes
// back whole after "(no final newline) ", so that a comparison shows it.
inline std::string lastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return "(no final newline) " + text;
  std::size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}
