// JSON writer: the compact JSON text of a node, without blanks or line ends.
#pragma once

#include <string>
#include <string_view>

#include "json/node.h"
#include "memory/arena.h"

namespace json {

// Appends the compact text of `node`, one nested call per nesting level. An
// object or array whose source bytes are its compact text (json::sourceText)
// is copied from there, so the text the tree was read from must be alive.
void appendCompact(std::string& out, const Node& node);
std::string compactText(const Node& node);

// Hands the compact text of `node` to `emit` in parts, in order, through a
// buffer of a few kilobytes: what a text costs in memory does not grow with
// it. A text copied from the source goes out as one part where it is long.
using EmitPart = void (*)(std::string_view part);
void emitCompact(const Node& node, EmitPart emit);

// Renders, once, the compact text of every object and array at and below
// `root` that has none yet (json::readJson), into `storage`, so that
// json::compactView finds each of them there from then on. The text of such a
// container holds the texts of those inside it, so one text serves them all.
// `sourceSize`, the length of the text the tree was read from, sizes the
// storage ahead.
void renderCompactTexts(const Node& root, std::size_t sourceSize, memory::Arena& storage);

// The length of the compact text of `node`, to size a text ahead.
std::size_t compactLength(const Node& node);

// A double quote, `bytes` under the JSON string rule, a double quote. The
// double quote and the backslash get a backslash; BS TAB LF FF CR become b t n
// f r after a backslash, 0x0B "\u000b", other bytes below 0x20 "\u00XX" with
// upper-case hex digits; every other byte is unchanged.
void appendJsonString(std::string& out, std::string_view bytes);

// appendJsonString into [out, end): returns the end of what it wrote, or null
// when the text might not fit.
char* writeJsonString(char* out, char* end, std::string_view bytes);

// The compact text of a null, bool, integer or float node, in `buffer`.
std::string_view scalarText(const Node& node, char (&buffer)[32]);

// Whether the string rule leaves every byte of `bytes` unchanged.
bool jsonStringUnchanged(std::string_view bytes);

// Whether the string rule writes `bytes` as exactly `text` (without the quotes).
bool stringWrittenAs(std::string_view bytes, std::string_view text);

// Whether the float rule writes `value` as exactly `text`.
bool floatWrittenAs(double value, std::string_view text);

// "%.16g" in the C locale, then ".0" when neither "." nor a letter came out;
// "nan" for either not-a-number, "inf", "-inf".
void appendFloat(std::string& out, double value);

}  // namespace json
