#include "json/reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "json/lexer.h"
#include "json/number.h"
#include "json/object_index.h"
#include "report/call_trace.h"
#include "report/error.h"
#include "report/fatal.h"
#include "text/decimal.h"

namespace json {

Tree::Tree(Tree&& other) noexcept : root(std::exchange(other.root, nullptr)), storage(std::move(other.storage)) {}

Tree& Tree::operator=(Tree&& other) noexcept {
  root = std::exchange(other.root, nullptr);
  storage = std::move(other.storage);
  return *this;
}

namespace {

struct Reader {
  Lexer lexer;
  memory::Arena arena;  // moves into the tree when the text has been read
  // The children of the containers being read, innermost last; a container
  // moves its own into the tree in one block when it closes.
  std::vector<Node> elementStack;
  std::vector<Member> memberStack;
  std::vector<std::uint32_t> slots;  // name index used while merging repeated names
};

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

Node stringNode(Reader& r, std::string_view text, bool numberText) {
  Node n;
  n.kind = Kind::String;
  n.numberText = numberText;
  n.size = static_cast<std::uint32_t>(text.size());
  n.chars = memory::copyText(r.arena, text).data();
  return n;
}

Node numberNode(Reader& r, std::string_view token) {
  TRACE_PROC();
  NumberValue v = convertNumber(token);
  Node n;
  switch (v.form) {
    case NumberForm::Int:
      n.kind = Kind::Int;
      n.integer = v.integer;
      return n;
    case NumberForm::Float:
      n.kind = Kind::Float;
      n.number = v.number;
      return n;
    case NumberForm::Text: break;
  }
  return stringNode(r, token, true);
}

void readObject(Reader& r, const Token& open, int level, Node& out);
void readArray(Reader& r, const Token& open, int level, Node& out);

// The value that begins with `first`, at `level`. It takes no call-trace frame
// of its own, so that each nesting level costs one frame (readObject or
// readArray) and a document at the nesting bound stays far from the call-depth limit.
inline void readValue(Reader& r, const Token& first, int level, Node& out) {
  switch (first.kind) {
    case TokenKind::BeginObject: readObject(r, first, level, out); return;
    case TokenKind::BeginArray: readArray(r, first, level, out); return;
    case TokenKind::String: out = stringNode(r, first.text, false); return;
    case TokenKind::Number: out = numberNode(r, first.text); return;
    case TokenKind::True:
    case TokenKind::False:
      out = Node{};
      out.kind = Kind::Bool;
      out.flag = first.kind == TokenKind::True;
      return;
    case TokenKind::Null: out = Node{}; return;
    default: fail(r, first.end, "{");
  }
}

bool sameName(const Member& a, const Member& b) {
  return a.nameSize == b.nameSize && (a.nameSize == 0 || std::memcmp(a.name, b.name, a.nameSize) == 0);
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
      if (j < kept) first[j].value = first[i].value;
      else first[kept++] = first[i];
    }
    return kept;
  }
  std::uint32_t slotCount = indexSlots(count);
  r.slots.assign(slotCount, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    Member m = first[i];
    m.hash = nameHash(memberName(m));
    std::size_t s = findNameSlot(first, r.slots.data(), slotCount, memberName(m), m.hash);
    if (r.slots[s] != 0) {
      first[r.slots[s] - 1].value = m.value;
    } else {
      first[kept] = m;
      r.slots[s] = ++kept;
    }
  }
  return kept;
}

// Moves the members read since `base` into the tree as the object `out`, with
// a name index after them when the object is large.
void closeObject(Reader& r, std::size_t base, Node& out) {
  TRACE_PROC();
  Member* first = r.memberStack.data() + base;
  std::uint32_t count = mergeRepeatedNames(r, first, static_cast<std::uint32_t>(r.memberStack.size() - base));
  std::size_t bytes = count * sizeof(Member);
  std::uint32_t slotCount = count > kIndexedAbove ? indexSlots(count) : 0;
  auto* members =
      static_cast<Member*>(memory::allocate(r.arena, bytes + slotCount * sizeof(std::uint32_t), alignof(Member)));
  if (count != 0) std::memcpy(static_cast<void*>(members), first, bytes);
  if (slotCount != 0) fillIndex(members, count, reinterpret_cast<std::uint32_t*>(members + count));
  r.memberStack.resize(base);
  out = Node{};
  out.kind = Kind::Object;
  out.size = count;
  out.members = count != 0 ? members : nullptr;
}

void readObject(Reader& r, const Token& open, int level, Node& out) {
  TRACE_PROC();
  if (level > kMaxLevel) fail(r, open.end, "}");
  std::size_t base = r.memberStack.size();
  Token t = nextToken(r.lexer);
  while (t.kind != TokenKind::EndObject) {
    if (t.kind != TokenKind::String) fail(r, t.end, "string literal as key");
    Member m{memory::copyText(r.arena, t.text).data(), static_cast<std::uint32_t>(t.text.size()), 0, Node{}};
    t = nextToken(r.lexer);
    if (t.kind != TokenKind::Colon) fail(r, t.end, ":");
    t = nextToken(r.lexer);
    readValue(r, t, level + 1, m.value);
    r.memberStack.push_back(m);
    t = nextToken(r.lexer);
    if (t.kind == TokenKind::Comma) t = nextToken(r.lexer);
    else if (t.kind != TokenKind::EndObject) fail(r, t.end, "}");
  }
  closeObject(r, base, out);
}

void readArray(Reader& r, const Token& open, int level, Node& out) {
  TRACE_PROC();
  if (level > kMaxLevel) fail(r, open.end, "]");
  std::size_t base = r.elementStack.size();
  Token t = nextToken(r.lexer);
  while (t.kind != TokenKind::EndArray) {
    Node element;
    readValue(r, t, level + 1, element);
    r.elementStack.push_back(element);
    t = nextToken(r.lexer);
    if (t.kind == TokenKind::Comma) t = nextToken(r.lexer);
    else if (t.kind != TokenKind::EndArray) fail(r, t.end, "]");
  }
  std::size_t count = r.elementStack.size() - base;
  out = Node{};
  out.kind = Kind::Array;
  out.size = static_cast<std::uint32_t>(count);
  if (count != 0) {
    Node* elements = memory::allocateArray<Node>(r.arena, count);
    std::memcpy(static_cast<void*>(elements), r.elementStack.data() + base, count * sizeof(Node));
    out.elements = elements;
  } else {
    out.elements = nullptr;
  }
  r.elementStack.resize(base);
}

}  // namespace

Tree readJson(std::string_view text) {
  TRACE_PROC();
  // Sizes in the tree are 32-bit; a text that large cannot be held.
  if (text.size() > UINT32_MAX) outOfMemory();
  // A tree takes about twice its text; blocks of a sixteenth of the text keep
  // the unused tail of the last block small without taking many blocks.
  const std::size_t blockSize = std::clamp<std::size_t>(text.size() / 16, 4096, 256 * 1024);
  Reader r{makeLexer(text), memory::Arena(blockSize), {}, {}, {}};
  Token t = nextToken(r.lexer);
  Node value;
  readValue(r, t, 0, value);
  t = nextToken(r.lexer);
  if (t.kind != TokenKind::End) fail(r, t.end, "EOF");
  Node* root = memory::allocateArray<Node>(r.arena, 1);
  *root = value;
  Tree tree;
  tree.root = root;
  tree.storage = std::move(r.arena);
  return tree;
}

}  // namespace json
