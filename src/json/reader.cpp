#include "json/reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "json/compact_check.h"
#include "json/lexer.h"
#include "json/number.h"
#include "json/object_index.h"
#include "json/writer.h"
#include "memory/prefault.h"
#include "report/call_trace.h"
#include "report/error.h"
#include "report/fatal.h"
#include "text/decimal.h"

namespace json {

namespace {

struct Reader {
  Lexer lexer;
  memory::Arena arena;  // moves into the tree when the text has been read
  // The children of the containers being read, innermost last; a container
  // moves its own into the tree in one block when it closes.
  std::vector<Node> elementStack;
  std::vector<Member> memberStack;
  std::vector<std::uint32_t> slots;  // name index used while merging repeated names
  Node top;                          // the top-level value
  // Set when an object merged repeated names since the innermost open
  // container began: the compact text written as it was read is then not
  // that container's, nor that of any container around it.
  bool merged = false;
};

// Where a container's node goes when it closes: the slot on top of its
// parent's stack, pushed before the container was read, or the top-level value.
enum class Parent : std::uint8_t { Object, Array, Top };

Node& slotOf(Reader& r, Parent parent) {
  switch (parent) {
    case Parent::Object: return r.memberStack.back().value;
    case Parent::Array: return r.elementStack.back();
    case Parent::Top: break;
  }
  return r.top;
}

[[noreturn]] void fail(const Reader& r, const char* at, std::string_view expected) {
  TRACE_PROC();
  Position pos = positionOf(r.lexer, at);
  std::string message = "input(";
  message += std::string_view(Decimal(pos.line));
  message += ", ";
  message += std::string_view(Decimal(pos.column));
  message += ") Error: ";
  message += expected;
  message += " expected";
  throw JsonError(std::move(message));
}

// The bytes of the string token read last: a view of the text when they stand
// there as they are, a copy in the tree when they were decoded from escapes.
inline const char* stringBytes(Reader& r) {
  std::string_view text = r.lexer.text;
  if (text.data() != r.lexer.scratch.data()) [[likely]]
    return text.data();
  return memory::copyText(r.arena, text).data();
}

// The string or number text read last as a node.
void setString(Reader& r, bool numberText, Node& out) {
  out.kind = Kind::String;
  out.numberText = numberText;
  out.flag = false;
  out.size = static_cast<std::uint32_t>(r.lexer.text.size());
  out.chars = numberText ? r.lexer.text.data() : stringBytes(r);
}

// A number that the writer writes otherwise goes into the compact text as
// the writer writes it.
void replaceNumber(Reader& r, const Node& number) {
  TRACE_PROC();
  char buffer[32];
  replaceToken(r.lexer, r.lexer.text.data(), r.lexer.tokenEnd, scalarText(number, buffer));
}

void setNumber(Reader& r, Node& out) {
  const NumberValue& v = r.lexer.number;
  bool asWritten = numberAsWritten(v, r.lexer.text);
  if (!asWritten) [[unlikely]]
    r.lexer.loose = true;
  switch (v.form) {
    case NumberForm::Int:
      out.kind = Kind::Int;
      out.numberText = false;
      out.flag = false;
      out.size = static_cast<std::uint32_t>(r.lexer.text.size());
      out.integer = v.integer;
      if (!asWritten) [[unlikely]]
        replaceNumber(r, out);
      return;
    case NumberForm::Float:
      out.kind = Kind::Float;
      out.numberText = false;
      out.flag = false;
      out.size = static_cast<std::uint32_t>(r.lexer.text.size());
      out.number = v.number;
      if (!asWritten) [[unlikely]]
        replaceNumber(r, out);
      return;
    case NumberForm::Text: break;
  }
  setString(r, true, out);
}

// The value that begins with the token of kind `first`, when it is no
// container, written in place into `out`.
inline void readScalar(Reader& r, TokenKind first, Node& out) {
  switch (first) {
    case TokenKind::String: setString(r, false, out); return;
    case TokenKind::Number: setNumber(r, out); return;
    case TokenKind::True:
    case TokenKind::False:
      out.kind = Kind::Bool;
      out.numberText = false;
      out.flag = first == TokenKind::True;
      out.size = out.flag ? 4 : 5;
      out.integer = 0;
      return;
    case TokenKind::Null:
      out.kind = Kind::Null;
      out.numberText = false;
      out.flag = false;
      out.size = 4;
      out.integer = 0;
      return;
    default: fail(r, r.lexer.tokenEnd, "{");
  }
}

bool sameName(const Member& a, const Member& b) { return memberName(a) == memberName(b); }

// Sets the name of `m`: `name`, or for a name too long for the member's name
// size, a copy after its length (json::memberName).
void setName(Reader& r, Member& m, const char* name, std::size_t size) {
  if (size < kLongName) [[likely]] {
    m.name = name;
    m.value.nameSize = static_cast<std::uint32_t>(size) & kLongName;
    return;
  }
  auto* copy = static_cast<char*>(memory::allocate(r.arena, sizeof(std::uint64_t) + size, alignof(std::uint64_t)));
  std::uint64_t length = size;
  std::memcpy(copy, &length, sizeof length);
  std::memcpy(copy + sizeof length, name, size);
  m.name = copy + sizeof length;
  m.value.nameSize = kLongName;
}

// Merges repeated names of the `count` members at `first`: each name keeps the
// place of its first appearance and takes its last value. Returns the new count.
std::uint32_t mergeRepeatedNames(Reader& r, Member* first, std::uint32_t count) {
  TRACE_PROC();
  std::uint32_t kept = 0;
  if (count <= kIndexedAbove) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t j = 0;
      while (j < kept && !sameName(first[j], first[i])) ++j;
      if (j < kept) {
        first[j].value = first[i].value;
        first[j].value.memberInPlace = false;
      } else if (kept++ != i) first[kept - 1] = first[i];
    }
    return kept;
  }
  std::uint32_t slotCount = indexSlots(count);
  r.slots.assign(slotCount, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    Member& m = first[i];
    std::size_t s = findNameSlot(first, r.slots.data(), slotCount, memberName(m), nameHash(memberName(m)));
    if (r.slots[s] != 0) {
      first[r.slots[s] - 1].value = m.value;
      first[r.slots[s] - 1].value.memberInPlace = false;
    } else {
      if (kept != i) first[kept] = m;
      r.slots[s] = ++kept;
    }
  }
  return kept;
}

static_assert(alignof(Member) == alignof(Node) && sizeof(SourceSpan) % alignof(Member) == 0);

// Where the compact text of the container closed last stands: its source
// bytes from `begin` when they are that text; else the compact text written
// as the document was read, from `textAt` on, when that holds it whole; else
// nowhere yet, for json::renderCompactTexts to render.
SourceSpan textSpan(Reader& r, bool compact, const char* begin, std::size_t textAt) {
  Lexer& l = r.lexer;
  if (compact) return {begin, static_cast<std::size_t>(l.tokenEnd - begin)};
  if (r.merged) return {nullptr, 0};
  // Written out now, a text that the storage holds stays whole.
  copyRun(l, l.tokenEnd);
  if (l.outFull) return {nullptr, 0};
  return {l.outBegin + textAt, compactOffset(l, l.tokenEnd) - textAt};
}

// Storage for a container's block of `bytes` (not 0), after its span.
void* allocateBlock(Reader& r, std::size_t bytes, SourceSpan span) {
  auto* slot = static_cast<SourceSpan*>(memory::allocate(r.arena, sizeof(SourceSpan) + bytes, alignof(Member)));
  *slot = span;
  return slot + 1;
}

// A comma right before a closing bracket is not in the compact text; it is
// the last byte written when the run before the bracket is out.
void dropTrailingComma(Lexer& lexer) {
  copyRun(lexer, lexer.tokenEnd - 1);
  if (!lexer.outFull) --lexer.out;
}

// Ends the compact check of a container whose closing bracket was read last:
// whether it is compact, with the mark of its parent (`outer`) back in place
// and set when the container is not compact.
bool endCheck(Reader& r, bool outer) {
  bool compact = !r.lexer.loose;
  r.lexer.loose = outer || !compact;
  return compact;
}

// Moves the members read since `base` into the tree as an object, with a
// name index after them when the object is large. The object began at `begin`;
// `outer` is its parent's compact mark.
void closeObject(Reader& r, std::size_t base, Parent parent, const char* begin, std::size_t textAt, bool outer) {
  TRACE_PROC();
  Member* first = r.memberStack.data() + base;
  auto read = static_cast<std::uint32_t>(r.memberStack.size() - base);
  std::uint32_t count = mergeRepeatedNames(r, first, read);
  if (count != read) {
    r.lexer.loose = true;
    r.merged = true;
  }
  bool compact = endCheck(r, outer);
  std::size_t bytes = count * sizeof(Member);
  std::uint32_t slotCount = count > kIndexedAbove ? indexSlots(count) : 0;
  Member* members = nullptr;
  if (count != 0) {
    SourceSpan span = textSpan(r, compact, begin, textAt);
    members = static_cast<Member*>(allocateBlock(r, bytes + slotCount * sizeof(std::uint32_t), span));
    std::memcpy(static_cast<void*>(members), first, bytes);
  }
  if (slotCount != 0) {
    auto* index = reinterpret_cast<std::uint32_t*>(members + count);
    // Without a repeated name, the table that the merge filled lists the
    // members just as the index does: the same slots, filled in the same order.
    if (count == read) std::memcpy(index, r.slots.data(), slotCount * sizeof(std::uint32_t));
    else fillIndex(members, count, index);
  }
  r.memberStack.resize(base);
  Node& out = slotOf(r, parent);
  out.kind = Kind::Object;
  out.numberText = false;
  out.flag = compact;
  out.size = count;
  out.members = members;
}

// Whether the name and value of a member read with no loose token stand in
// the source where the writer can find them (json::memberSourceEnd): a name
// or string decoded from escapes is a copy, and its source length unknown.
inline bool inPlace(const Reader& r, const Member& m) {
  auto inSource = [&](const char* p) { return p >= r.lexer.start && p < r.lexer.end; };
  if (!inSource(m.name)) return false;
  return m.value.kind != Kind::String || m.value.numberText || inSource(m.value.chars);
}

void readObject(Reader& r, int level, Parent parent);
void readArray(Reader& r, int level, Parent parent);

// The container whose opening bracket (of kind `open`) was read last, at `level`.
// It takes no call-trace frame of its own, so that each nesting level costs one
// frame (readObject or readArray) and a document at the nesting bound stays far
// from the call-depth limit.
inline void readContainer(Reader& r, TokenKind open, int level, Parent parent) {
  if (open == TokenKind::BeginObject) readObject(r, level, parent);
  else readArray(r, level, parent);
}

inline bool isOpening(TokenKind kind) { return kind == TokenKind::BeginObject || kind == TokenKind::BeginArray; }

// Each value is written in place into its slot on the member or element stack:
// a scalar at once, a container when it closes. No node is built elsewhere and
// copied in, which would cost a store-forwarding stall per value.
void readObject(Reader& r, int level, Parent parent) {
  TRACE_PROC();
  if (level > kMaxLevel) fail(r, r.lexer.tokenEnd, "}");
  const char* begin = r.lexer.tokenEnd - 1;
  std::size_t textAt = compactOffset(r.lexer, begin);
  bool outer = std::exchange(r.lexer.loose, false);
  bool mergedOuter = std::exchange(r.merged, false);
  // The compact mark is taken apart for each member, from the byte after the
  // brace or comma before it to the comma or brace after it, and gathered
  // here for the object.
  bool looseMembers = false;
  std::size_t base = r.memberStack.size();
  TokenKind t = nextToken(r.lexer);
  while (t != TokenKind::EndObject) {
    if (t != TokenKind::String) fail(r, r.lexer.tokenEnd, "string literal as key");
    const char* name = stringBytes(r);
    std::size_t nameSize = r.lexer.text.size();
    t = nextToken(r.lexer);
    if (t != TokenKind::Colon) fail(r, r.lexer.tokenEnd, ":");
    t = nextToken(r.lexer);
    Member& m = r.memberStack.emplace_back();
    setName(r, m, name, nameSize);
    if (isOpening(t)) readContainer(r, t, level + 1, Parent::Object);
    else readScalar(r, t, m.value);
    t = nextToken(r.lexer);
    // The stack may have moved while a container value was read.
    Member& read = r.memberStack.back();
    read.value.memberInPlace = !r.lexer.loose && inPlace(r, read);
    looseMembers = looseMembers || r.lexer.loose;
    r.lexer.loose = false;
    if (t == TokenKind::Comma) {
      t = nextToken(r.lexer);
      if (t == TokenKind::EndObject) {
        r.lexer.loose = true;
        dropTrailingComma(r.lexer);
      }
    } else if (t != TokenKind::EndObject) {
      fail(r, r.lexer.tokenEnd, "}");
    }
  }
  r.lexer.loose = r.lexer.loose || looseMembers;
  closeObject(r, base, parent, begin, textAt, outer);
  r.merged = r.merged || mergedOuter;
}

void readArray(Reader& r, int level, Parent parent) {
  TRACE_PROC();
  if (level > kMaxLevel) fail(r, r.lexer.tokenEnd, "]");
  const char* begin = r.lexer.tokenEnd - 1;
  std::size_t textAt = compactOffset(r.lexer, begin);
  bool outer = std::exchange(r.lexer.loose, false);
  bool mergedOuter = std::exchange(r.merged, false);
  std::size_t base = r.elementStack.size();
  TokenKind t = nextToken(r.lexer);
  while (t != TokenKind::EndArray) {
    Node& element = r.elementStack.emplace_back();
    if (isOpening(t)) readContainer(r, t, level + 1, Parent::Array);
    else readScalar(r, t, element);
    t = nextToken(r.lexer);
    if (t == TokenKind::Comma) {
      t = nextToken(r.lexer);
      if (t == TokenKind::EndArray) {
        r.lexer.loose = true;
        dropTrailingComma(r.lexer);
      }
    } else if (t != TokenKind::EndArray) {
      fail(r, r.lexer.tokenEnd, "]");
    }
  }
  bool compact = endCheck(r, outer);
  std::size_t count = r.elementStack.size() - base;
  Node* elements = nullptr;
  if (count != 0) {
    elements = static_cast<Node*>(allocateBlock(r, count * sizeof(Node), textSpan(r, compact, begin, textAt)));
    std::memcpy(static_cast<void*>(elements), r.elementStack.data() + base, count * sizeof(Node));
  }
  r.merged = r.merged || mergedOuter;
  r.elementStack.resize(base);
  Node& out = slotOf(r, parent);
  out.kind = Kind::Array;
  out.numberText = false;
  out.flag = compact;
  out.size = static_cast<std::uint32_t>(count);
  out.elements = elements;
}

}  // namespace

Tree readJson(std::string_view text) {
  TRACE_PROC();
  // Sizes in the tree are 32-bit; a text that large cannot be held.
  if (text.size() > UINT32_MAX) outOfMemory();
  // A tree takes about twice its text; blocks of a sixteenth of the text keep
  // the unused tail of the last block small without taking many blocks.
  const std::size_t blockSize = std::clamp<std::size_t>(text.size() / 16, 4096, 256 * 1024);
  Reader r{makeLexer(text), memory::Arena(blockSize), {}, {}, {}, {}};
  // The compact text is no longer than the source unless strings hold control
  // bytes or numbers are written otherwise; where it comes out longer,
  // json::renderCompactTexts renders what it missed. Storage of the source's
  // size leaves more of the pages that the element tree gave back to the
  // JSON tree.
  const std::size_t textSize = text.size() + 64;
  char* compact = memory::allocateArray<char>(r.arena, textSize);
  if (textSize >= memory::kPrefaultAtLeast) memory::prefault(compact, std::min(textSize, text.size()));
  writeCompactInto(r.lexer, compact, compact + textSize);
  TokenKind t = nextToken(r.lexer);
  if (isOpening(t)) readContainer(r, t, 0, Parent::Top);
  else readScalar(r, t, r.top);
  t = nextToken(r.lexer);
  if (t != TokenKind::End) fail(r, r.lexer.tokenEnd, "EOF");
  Node* root = memory::allocateArray<Node>(r.arena, 1);
  *root = r.top;
  Tree tree;
  tree.root = root;
  tree.storage = std::move(r.arena);
  return tree;
}

}  // namespace json
