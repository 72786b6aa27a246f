/*
 * Builds the quoted form of a byte string in one pass. quotedUnchanged gives its answer without
 * building anything, so its test must reject exactly the bytes that the switch in appendQuoted
 * escapes.
 */
#include "output/quoted_text.h"

#include "report/call_trace.h"
#include "text/ascii.h"

void appendQuoted(std::string& out, std::string_view text) {
  TRACE_PROC();
  out += '"';
  // Unsigned, so that bytes from 0x80 up do not turn negative and miss the range test below.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case 0x07: out += "\\a"; break;
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0B: out += "\\v"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      case 0x1B: out += "\\e"; break;
      default:
        if ((c >= 0x20 && c < 0x7F) || c >= 0x80) {
          out += static_cast<char>(c);
        } else {
          // High digit first: 0x7F comes out as \x7F.
          out += "\\x";
          out += text::kUpperHexDigits[c >> 4];
          out += text::kUpperHexDigits[c & 0xF];
        }
    }
  }
  out += '"';
}

std::string quotedText(std::string_view text) {
  TRACE_PROC();
  std::string out;
  // Exact when nothing is escaped; escapes make the string grow.
  out.reserve(text.size() + 2);
  appendQuoted(out, text);
  return out;
}

bool quotedUnchanged(std::string_view text) {
  TRACE_PROC();
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\') return false;
  return true;
}
