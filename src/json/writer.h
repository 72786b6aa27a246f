// JSON writer: the compact JSON text of a node, without blanks or line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/node.h"

namespace json {

// Where the text of one object or array stands in the text written.
struct Span {
  const Node* node;
  std::size_t begin;
  std::size_t end;
};

// Appends the compact text of `node`, one nested call per nesting level; when
// `spans` is given, also lists the span of every object and array written.
void appendCompact(std::string& out, const Node& node, std::vector<Span>* spans = nullptr);
std::string compactText(const Node& node);

// The length of the compact text of `node`, to size a text ahead.
std::size_t compactLength(const Node& node);

// A double quote, `bytes` under the JSON string rule, a double quote. The
// double quote and the backslash get a backslash; BS TAB LF FF CR become b t n
// f r after a backslash, 0x0B "\u000b", other bytes below 0x20 "\u00XX" with
// upper-case hex digits; every other byte is unchanged.
void appendJsonString(std::string& out, std::string_view bytes);

// The compact text of a null, bool, integer or float node, in `buffer`.
std::string_view scalarText(const Node& node, char (&buffer)[32]);

// Whether the string rule leaves every byte of `bytes` unchanged.
bool jsonStringUnchanged(std::string_view bytes);

// "%.16g" in the C locale, then ".0" when neither "." nor a letter came out;
// "nan" for either not-a-number, "inf", "-inf".
void appendFloat(std::string& out, double value);

}  // namespace json
