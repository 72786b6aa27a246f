#pragma once

#include <string>
#include <string_view>

// `text` with a blank after every brace, bracket, comma and colon outside
// strings: the same document, in which no object or array stands compact, so
// that its compact texts all come from the tree. Comments must hold no quote.
inline std::string spacedJson(std::string_view text) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    out += c;
    if (inString) {
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[' || c == ',' || c == ':') {
      out += ' ';
    }
  }
  return out;
}
