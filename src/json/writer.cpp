#include "json/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "memory/prefault.h"
#include "report/call_trace.h"
#include "text/ascii.h"

namespace json {

namespace {

// What each byte becomes inside a JSON string; size 0: the byte itself.
struct Escapes {
  char text[256][6];
  unsigned char size[256];
};

constexpr Escapes makeEscapes() {
  Escapes e{};
  const char* hex = text::kUpperHexDigits;
  auto set = [&](int c, const char* s) {
    int n = 0;
    for (; s[n] != '\0'; ++n) e.text[c][n] = s[n];
    e.size[c] = static_cast<unsigned char>(n);
  };
  for (int c = 0; c < 0x20; ++c) {
    const char u[7] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF], '\0'};
    set(c, u);
  }
  set(0x08, "\\b");
  set(0x09, "\\t");
  set(0x0A, "\\n");
  set(0x0B, "\\u000b");
  set(0x0C, "\\f");
  set(0x0D, "\\r");
  set('"', "\\\"");
  set('\\', "\\\\");
  return e;
}

constexpr Escapes kEscapes = makeEscapes();
constexpr std::size_t kLongestEscape = 6;

// Writes through a pointer into either a string's own storage, sized ahead of
// the writing and cut to what was written at the end, or a fixed buffer that
// goes to `emit` whenever it fills.
struct Sink {
  std::string* out;  // the string written into, or nullptr
  EmitPart emit;     // with no string: takes each part written
  char* begin;
  char* p;
  char* end;
  // With neither a string nor `emit`, a rendering sink: each object and array
  // written keeps where its text went. Once the text outgrows the storage,
  // `overflowed` is set and the rest is dropped into `scratch`.
  bool rendering = false;
  bool overflowed = false;
  char* scratch = nullptr;
};

// Room beyond a rendered text for the widest reserve a write makes, and the
// size of a rendering sink's scratch.
constexpr std::size_t kRenderSlack = 64;

// Opens on at most kOpening bytes of the room the string already has, so that
// a string kept for reuse with a large capacity is not filled all over for a
// short text; growing then takes the rest of the capacity before it moves.
constexpr std::size_t kOpening = 256;

// The buffer of an emitting sink; every reserve but a text's fits it.
constexpr std::size_t kEmitBuffer = 8192;

Sink openSink(std::string& out) {
  std::size_t used = out.size();
  out.resize(std::max(used + 64, std::min(out.capacity(), used + kOpening)));
  return Sink{&out, nullptr, out.data(), out.data() + used, out.data() + out.size()};
}

void closeSink(Sink& s) { s.out->resize(static_cast<std::size_t>(s.p - s.begin)); }

// An emitting sink: hands what it holds to `emit`.
void emitHeld(Sink& s) {
  if (s.p != s.begin) s.emit(std::string_view(s.begin, static_cast<std::size_t>(s.p - s.begin)));
  s.p = s.begin;
}

// A rendering whose text comes out longer than its storage: what follows
// goes to the scratch and is dropped, over and over, and the rendering is done
// again into storage measured for it (renderCompactTexts). Every reserve fits
// the scratch; a longer text is dropped without a copy (putBeyondRoom).
void overflowRendering(Sink& s) {
  s.overflowed = true;
  s.begin = s.p = s.scratch;
  s.end = s.scratch + kRenderSlack;
}

void growSink(Sink& s, std::size_t bytes) {
  TRACE_PROC();
  if (s.rendering) return overflowRendering(s);
  if (s.out == nullptr) return emitHeld(s);
  std::string& out = *s.out;
  std::size_t used = static_cast<std::size_t>(s.p - s.begin);
  std::size_t size = std::max(out.size() * 2, used + bytes);
  if (size > out.capacity() && used + bytes <= out.capacity()) size = out.capacity();
  out.resize(size);
  s.begin = out.data();
  s.p = s.begin + used;
  s.end = s.begin + out.size();
}

inline void reserve(Sink& s, std::size_t bytes) {
  if (static_cast<std::size_t>(s.end - s.p) < bytes) [[unlikely]]
    growSink(s, bytes);
}

inline void put(Sink& s, char c) {
  reserve(s, 1);
  *s.p++ = c;
}

// A text beyond the room left: an emitting sink hands one larger than its
// buffer on as it is, after what it holds.
void putBeyondRoom(Sink& s, std::string_view text) {
  if (s.emit != nullptr && text.size() > kEmitBuffer) {
    emitHeld(s);
    s.emit(text);
    return;
  }
  growSink(s, text.size());
  if (s.overflowed) return;
  std::memcpy(s.p, text.data(), text.size());
  s.p += text.size();
}

inline void put(Sink& s, std::string_view text) {
  if (static_cast<std::size_t>(s.end - s.p) < text.size()) [[unlikely]]
    return putBeyondRoom(s, text);
  if (!text.empty()) std::memcpy(s.p, text.data(), text.size());
  s.p += text.size();
}

// The first byte in [p, end) that the string rule escapes, or end.
const char* findEscaped(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i control = _mm_set1_epi8(0x1F);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, control), control),
                               _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p != end && kEscapes.size[static_cast<unsigned char>(*p)] == 0) ++p;
  return p;
}

// Reserves as it goes, not for the worst case of the whole string, so that a
// text sized ahead by compactLength never has to grow.
void writeString(Sink& s, std::string_view bytes) {
  TRACE_PROC();
  put(s, '"');
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    const char* stop = findEscaped(p, end);
    put(s, std::string_view(p, static_cast<std::size_t>(stop - p)));
    if (stop == end) break;
    unsigned char c = static_cast<unsigned char>(*stop);
    reserve(s, kLongestEscape);
    std::memcpy(s.p, kEscapes.text[c], kLongestEscape);
    s.p += kEscapes.size[c];
    p = stop + 1;
  }
  put(s, '"');
}

std::size_t stringLength(std::string_view bytes) {
  std::size_t length = bytes.size() + 2;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while ((p = findEscaped(p, end)) != end) length += kEscapes.size[static_cast<unsigned char>(*p++)] - 1;
  return length;
}

// The float rule into `text` (32 bytes); returns the end of what it wrote.
char* formatFloat(char* text, double value) {
  if (std::isnan(value)) return std::copy_n("nan", 3, text);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, text) : std::copy_n("inf", 3, text);
  // At most 23 bytes: "-", 16 digits, ".", "e-308".
  char* end = std::to_chars(text, text + 30, value, std::chars_format::general, 16).ptr;
  for (const char* p = text; p != end; ++p)
    if (*p == '.' || *p == 'e') return end;
  return std::copy_n(".0", 2, end);
}

void writeFloat(Sink& s, double value) {
  TRACE_PROC();
  reserve(s, 32);
  s.p = formatFloat(s.p, value);
}

void writeNode(Sink& s, const Node& node);

// A scalar goes out in place; an object or array takes a nested call of its
// own, so that the calls nest once per level of containers.
inline void writeValue(Sink& s, const Node& node) {
  switch (node.kind) {
    case Kind::Null: return put(s, "null");
    case Kind::Bool: return put(s, node.flag ? std::string_view("true") : std::string_view("false"));
    case Kind::Int:
      reserve(s, 24);
      s.p = std::to_chars(s.p, s.p + 24, node.integer).ptr;
      return;
    case Kind::Float: return writeFloat(s, node.number);
    case Kind::String:
      if (node.numberText) return put(s, stringText(node));
      return writeString(s, stringText(node));
    case Kind::Object:
    case Kind::Array:
      if (std::string_view text = compactView(node); !text.empty()) return put(s, text);
      return writeNode(s, node);
  }
}

// The span slot before the block of a non-empty object or array. The tree is
// read-only to everyone else; only a rendering sink fills these slots.
SourceSpan& spanSlot(const Node& node) { return const_cast<SourceSpan&>(spanOf(node)); }

void writeNode(Sink& s, const Node& node) {
  TRACE_PROC();
  auto start = static_cast<std::size_t>(s.p - s.begin);  // an offset: the storage may move
  if (node.kind == Kind::Object) {
    put(s, '{');
    const Member* m = node.members;
    const Member* end = m + node.size;
    // Each container member is known by its span, in a block of its own.
    for (const Member& c : members(node)) prefetchCompactView(c.value);
    for (; m != end; ++m) {
      if (m != node.members) put(s, ',');
      if (m->value.memberInPlace) {
        // The members that follow each other in the source, each in place,
        // go out as one copy, with the commas between them.
        const char* runEnd = memberSourceEnd(*m);
        const char* runBegin = memberSourceBegin(*m);
        while (m + 1 != end && m[1].value.memberInPlace && memberSourceBegin(m[1]) == runEnd + 1)
          runEnd = memberSourceEnd(*++m);
        put(s, std::string_view(runBegin, static_cast<std::size_t>(runEnd - runBegin)));
        continue;
      }
      writeString(s, memberName(*m));
      put(s, ':');
      writeValue(s, m->value);
    }
    put(s, '}');
  } else {
    put(s, '[');
    for (const Node& e : elements(node)) prefetchCompactView(e);
    for (const Node& e : elements(node)) {
      if (&e != node.elements) put(s, ',');
      writeValue(s, e);
    }
    put(s, ']');
  }
  if (s.rendering && !s.overflowed && node.size != 0)
    spanSlot(node) = SourceSpan{s.begin + start, static_cast<std::size_t>(s.p - s.begin) - start};
}

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
  TRACE_PROC();
  Sink s = openSink(out);
  writeString(s, bytes);
  closeSink(s);
}

char* writeJsonString(char* out, char* end, std::string_view bytes) {
  TRACE_PROC();
  // Writing reserves room for the longest escape ahead: with that room to
  // spare, a sink of this size never has to grow.
  if (stringLength(bytes) + kRenderSlack > static_cast<std::size_t>(end - out)) return nullptr;
  Sink s{nullptr, nullptr, out, out, end};
  writeString(s, bytes);
  return s.p;
}

std::string_view scalarText(const Node& node, char (&buffer)[32]) {
  TRACE_PROC();
  switch (node.kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return node.flag ? "true" : "false";
    case Kind::Int:
      return {buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + 32, node.integer).ptr - buffer)};
    default: return {buffer, static_cast<std::size_t>(formatFloat(buffer, node.number) - buffer)};
  }
}

bool jsonStringUnchanged(std::string_view bytes) {
  TRACE_PROC();
  return findEscaped(bytes.data(), bytes.data() + bytes.size()) == bytes.data() + bytes.size();
}

bool stringWrittenAs(std::string_view bytes, std::string_view text) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  if (text.data() == p && text.size() == bytes.size()) return findEscaped(p, end) == end;
  const char* q = text.data();
  const char* qend = q + text.size();
  for (;;) {
    const char* stop = findEscaped(p, end);
    std::size_t run = static_cast<std::size_t>(stop - p);
    if (static_cast<std::size_t>(qend - q) < run || std::memcmp(p, q, run) != 0) return false;
    q += run;
    if (stop == end) return q == qend;
    unsigned char c = static_cast<unsigned char>(*stop);
    std::size_t size = kEscapes.size[c];
    if (static_cast<std::size_t>(qend - q) < size || std::memcmp(kEscapes.text[c], q, size) != 0) return false;
    q += size;
    p = stop + 1;
  }
}

bool floatWrittenAs(double value, std::string_view text) {
  // The float rule writes at most 23 bytes.
  if (text.size() > 23) return false;
  char buffer[32];
  return std::string_view(buffer, static_cast<std::size_t>(formatFloat(buffer, value) - buffer)) == text;
}

void appendFloat(std::string& out, double value) {
  TRACE_PROC();
  Sink s = openSink(out);
  writeFloat(s, value);
  closeSink(s);
}

void appendCompact(std::string& out, const Node& node) {
  TRACE_PROC();
  Sink s = openSink(out);
  writeValue(s, node);
  closeSink(s);
}

void emitCompact(const Node& node, EmitPart emit) {
  TRACE_PROC();
  char buffer[kEmitBuffer];
  Sink s{nullptr, emit, buffer, buffer, buffer + kEmitBuffer};
  writeValue(s, node);
  emitHeld(s);
}

void renderCompactTexts(const Node& root, std::size_t sourceSize, memory::Arena& storage) {
  TRACE_PROC();
  if (root.kind != Kind::Object && root.kind != Kind::Array) return;
  if (!compactView(root).empty() || root.size == 0) return;
  // A compact text is seldom much longer than its source, and measuring it
  // first would cost about as much as writing it. When it is longer, the
  // texts kept before the storage ran out stay where they are, and the second
  // rendering copies them from there into storage of the measured size. (It
  // is measured here, not where it ran out: deep inside the text, that would
  // nest the call trace twice as deep.)
  char scratch[kRenderSlack];
  std::size_t size = sourceSize + sourceSize / 8 + kRenderSlack;
  for (int pass = 0; pass < 2; ++pass) {
    char* text = memory::allocateArray<char>(storage, size);
    // Most of it will be written: as much as the source, about.
    if (size >= memory::kPrefaultAtLeast) memory::prefault(text, std::min(size, sourceSize));
    Sink s{nullptr, nullptr, text, text, text + size, true, false, scratch};
    writeNode(s, root);
    if (!s.overflowed) return;
    size = compactLength(root) + kRenderSlack;
  }
}

std::string compactText(const Node& node) {
  TRACE_PROC();
  std::string out;
  out.reserve(compactLength(node));
  appendCompact(out, node);
  return out;
}

std::size_t compactLength(const Node& node) {
  TRACE_PROC();
  char buffer[32];
  switch (node.kind) {
    case Kind::String: return node.numberText ? node.size : stringLength(stringText(node));
    case Kind::Object: {
      if (std::string_view text = compactView(node); !text.empty()) return text.size();
      std::size_t length = 2 + (node.size == 0 ? 0 : node.size - 1);
      for (const Member& m : members(node)) length += stringLength(memberName(m)) + 1 + compactLength(m.value);
      return length;
    }
    case Kind::Array: {
      if (std::string_view text = compactView(node); !text.empty()) return text.size();
      std::size_t length = 2 + (node.size == 0 ? 0 : node.size - 1);
      for (const Node& e : elements(node)) length += compactLength(e);
      return length;
    }
    default: return scalarText(node, buffer).size();
  }
}

}  // namespace json
