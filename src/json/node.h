// JSON node: one value of a parsed JSON document. Nodes live in the storage of
// their json::Tree and are only read once the reader has built them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace json {

enum class Kind : std::uint8_t { Null, Bool, Int, Float, String, Object, Array };

struct Member;

// Names of this many bytes or more do not fit a member's 24-bit name size:
// they are copied into the tree after their 64-bit length (json::memberName).
inline constexpr std::uint32_t kLongName = (1u << 24) - 1;

// 16 bytes. Containers hold their children inline: an array its elements, an
// object its members, each in one block sized when the container closed.
struct Node {
  Kind kind : 3 = Kind::Null;
  bool numberText : 1 = false;  // String only: a number kept as its text
  bool flag : 1 = false;        // Bool: the value; Object, Array: its source bytes are its compact text
  // A member's value only: the member stands in the source as its compact
  // text, its name in place there, then a colon, then the value, in place
  // too. The writer copies runs of such members from the source as they are.
  bool memberInPlace : 1 = false;
  // A member's value only: the length of the member's name, or kLongName.
  // Kept here so that a member takes 24 bytes.
  std::uint32_t nameSize : 24 = 0;
  std::uint32_t size = 0;  // String: bytes; Object: members; Array: elements; other kinds: the token's length
  union {
    std::int64_t integer = 0;
    double number;
    const char* chars;
    const Member* members;
    const Node* elements;
  };
};
static_assert(sizeof(Node) == 16);

// Names are unique within an object; a name's length is in its value node.
struct Member {
  const char* name;
  Node value;
};
static_assert(sizeof(Member) == 24);

// The span just before the block of children of every non-empty container.
// With `flag` set it holds where the container's source bytes stand, which are
// its compact JSON text (json/writer.h), so the text is a view of the source.
// Without, it holds where json::renderCompactTexts put that text, or nothing
// (a null begin) before it ran.
struct SourceSpan {
  const char* begin;
  std::size_t size;
};

// The span of a non-empty object or array.
inline const SourceSpan& spanOf(const Node& node) {
  const void* block = node.kind == Kind::Object ? static_cast<const void*>(node.members) : node.elements;
  return static_cast<const SourceSpan*>(block)[-1];
}

// "JNull", "JBool", "JInt", "JFloat", "JString", "JObject" or "JArray".
std::string_view kindName(Kind kind);

// Element count of an array, member count of an object, 0 for any other kind.
inline std::size_t length(const Node& node) {
  return node.kind == Kind::Object || node.kind == Kind::Array ? node.size : 0;
}

// The compact JSON text of `node` where it stands in the text it was read
// from, or an empty view when it is not there as it is (and for an empty
// object or array, and every other kind). The text must still be alive.
inline std::string_view sourceText(const Node& node) {
  if ((node.kind != Kind::Object && node.kind != Kind::Array) || !node.flag || node.size == 0) return {};
  const SourceSpan& span = spanOf(node);
  return {span.begin, span.size};
}

// The compact JSON text of an object or array wherever it already stands: in
// the source, or where json::renderCompactTexts put it. An empty view when it
// stands nowhere yet (and for an empty object or array, and every other kind).
inline std::string_view compactView(const Node& node) {
  if ((node.kind != Kind::Object && node.kind != Kind::Array) || node.size == 0) return {};
  const SourceSpan& span = spanOf(node);
  return {span.begin, span.size};
}

// Asks for the cache line that compactView(node) reads; no effect otherwise.
inline void prefetchCompactView(const Node& node) {
  if ((node.kind == Kind::Object || node.kind == Kind::Array) && node.size != 0) __builtin_prefetch(&spanOf(node));
}

inline std::string_view stringText(const Node& node) { return {node.chars, node.size}; }
// Where the source text of a member with `memberInPlace` set begins (its
// name's opening quote) and ends (just past its value). The value's compact
// text lies between the colon and that end.
inline const char* memberSourceBegin(const Member& m) { return m.name - 1; }
inline const char* memberSourceEnd(const Member& m) {
  const Node& v = m.value;
  const char* value = m.name + m.value.nameSize + 2;  // past the closing quote and the colon
  switch (v.kind) {
    case Kind::String: return v.numberText ? v.chars + v.size : v.chars + v.size + 1;
    case Kind::Object:
    case Kind::Array: {
      if (v.size == 0) return value + 2;
      const SourceSpan& span = spanOf(v);
      return span.begin + span.size;
    }
    default: return value + v.size;
  }
}
inline std::string_view memberValueSource(const Member& m) {
  const char* value = m.name + m.value.nameSize + 2;
  return {value, static_cast<std::size_t>(memberSourceEnd(m) - value)};
}

inline std::string_view memberName(const Member& member) {
  if (member.value.nameSize != kLongName) [[likely]]
    return {member.name, member.value.nameSize};
  std::uint64_t size;
  std::memcpy(&size, member.name - sizeof size, sizeof size);
  return {member.name, static_cast<std::size_t>(size)};
}
inline std::span<const Member> members(const Node& object) { return {object.members, object.size}; }
inline std::span<const Node> elements(const Node& array) { return {array.elements, array.size}; }

// The value of the member named exactly `name`, or nullptr. Large objects are
// searched through their name index, small ones member by member.
const Node* findMember(const Node& object, std::string_view name);

}  // namespace json
