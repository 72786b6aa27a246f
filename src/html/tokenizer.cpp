#include "html/tokenizer.h"

#include <cstring>
#include <string>
#include <vector>

#include "html/char_ref.h"
#include "report/call_trace.h"
#include "text/ascii.h"

namespace html {

namespace {

using namespace std::string_view_literals;

struct Tokenizer {
  std::string_view page;
  TreeBuilder& builder;
  std::vector<Attribute> attributes;  // of the current start tag
  std::string value;                  // an attribute value being decoded
  std::string endTag;                 // the lower-cased name of the current end tag
};

// Whitespace here: SPACE, TAB, LF, CR (not FF).
bool isSpace(unsigned char c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

// Ends a tag or attribute name.
bool endsName(unsigned char c) { return isSpace(c) || c == '/' || c == '>'; }

std::size_t find(std::string_view page, char c, std::size_t from) {
  if (from >= page.size()) return page.size();
  const void* hit = std::memchr(page.data() + from, c, page.size() - from);
  return hit ? static_cast<const char*>(hit) - page.data() : page.size();
}

bool startsWithNoCase(std::string_view bytes, std::size_t at, std::string_view lowerPrefix) {
  if (bytes.size() - at < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
    if (text::asciiLower(bytes[at + i]) != lowerPrefix[i]) return false;
  return true;
}

// Does the '<' at page[at] begin a tag, comment, CDATA section, DOCTYPE,
// "</>" or bogus comment (and not plain text)?
bool startsMarkup(std::string_view page, std::size_t at) {
  if (at + 1 >= page.size()) return false;
  unsigned char c = page[at + 1];
  if (text::isAsciiAlpha(c) || c == '!' || c == '?') return true;
  return c == '/' && at + 2 < page.size();  // "</" at the very end is text
}

// Text without markup, [begin, end): one node per decoded reference, and a
// node of its own for the whitespace run that begins the text and every text
// after a reference.
void emitText(Tokenizer& t, std::size_t begin, std::size_t end, bool decode) {
  TRACE_PROC();
  std::string_view page = t.page;
  std::size_t i = begin;
  while (i < end) {
    std::size_t textStart = i;
    while (i < end && isSpace(page[i])) ++i;
    if (i > textStart) {
      addLeaf(t.builder, NodeKind::Text, page.substr(textStart, i - textStart));
      textStart = i;
    }
    // Up to the next reference that decodes, or the end.
    DecodedReference ref;
    std::size_t amp = i;
    for (;;) {
      amp = decode ? find(page.substr(0, end), '&', amp) : end;
      if (amp == end) break;
      decodeReference(page, amp, false, ref);
      if (ref.length != 0) break;
      ++amp;
    }
    if (amp > textStart) addLeaf(t.builder, NodeKind::Text, page.substr(textStart, amp - textStart));
    if (amp == end) return;
    // A numeric reference's bytes lie in `ref`: they need a copy that lasts.
    std::string_view bytes = ref.value.data() == ref.utf8 ? memory::copyText(t.builder.arena, ref.value) : ref.value;
    addDecodedText(t.builder, bytes);
    i = amp + ref.length;
  }
}

// An attribute value with its references decoded; page bytes when it has none.
std::string_view attributeValue(Tokenizer& t, std::size_t begin, std::size_t end) {
  TRACE_PROC();
  std::string_view raw = t.page.substr(begin, end - begin);
  if (raw.find('&') == std::string_view::npos) return raw;
  t.value.clear();
  DecodedReference ref;
  std::size_t i = begin;
  while (i < end) {
    std::size_t amp = find(t.page.substr(0, end), '&', i);
    t.value.append(t.page.substr(i, amp - i));
    if (amp == end) break;
    decodeReference(t.page, amp, true, ref);
    if (ref.length == 0) {
      t.value += '&';
      i = amp + 1;
    } else {
      t.value.append(ref.value);
      i = amp + ref.length;
    }
  }
  return memory::copyText(t.builder.arena, t.value);
}

// A bogus comment whose text starts at `from`: up to the next '>' or the end.
std::size_t readBogusComment(Tokenizer& t, std::size_t from) {
  TRACE_PROC();
  std::size_t gt = find(t.page, '>', from);
  addLeaf(t.builder, NodeKind::Comment, t.page.substr(from, gt - from));
  return gt == t.page.size() ? gt : gt + 1;
}

// "<!--" at `at`: ends at the first "-->" or "--!>"; "<!-->" and "<!--->" are
// empty; an unterminated comment runs to the end.
std::size_t readComment(Tokenizer& t, std::size_t at) {
  TRACE_PROC();
  std::string_view page = t.page;
  std::size_t from = at + 4;
  if (from < page.size() && page[from] == '>') {
    addLeaf(t.builder, NodeKind::Comment, {});
    return from + 1;
  }
  if (page.substr(from, 2) == "->"sv) {
    addLeaf(t.builder, NodeKind::Comment, {});
    return from + 2;
  }
  for (std::size_t dash = page.find("--"sv, from); dash != std::string_view::npos; dash = page.find("--"sv, dash + 1)) {
    std::size_t close = 0;
    if (page.substr(dash + 2, 1) == ">"sv) close = 3;
    else if (page.substr(dash + 2, 2) == "!>"sv) close = 4;
    if (close != 0) {
      addLeaf(t.builder, NodeKind::Comment, page.substr(from, dash - from));
      return dash + close;
    }
  }
  addLeaf(t.builder, NodeKind::Comment, page.substr(from));
  return page.size();
}

// "<![CDATA[" at `at`: up to "]]>" or the end.
std::size_t readCData(Tokenizer& t, std::size_t at) {
  TRACE_PROC();
  std::size_t from = at + 9;
  std::size_t close = t.page.find("]]>"sv, from);
  if (close == std::string_view::npos) {
    addLeaf(t.builder, NodeKind::CData, t.page.substr(from));
    return t.page.size();
  }
  addLeaf(t.builder, NodeKind::CData, t.page.substr(from, close - from));
  return close + 3;
}

// The contents of script/style (raw) or textarea/title (escapable raw) that
// start at `from`: up to "</tag" (any case) followed by whitespace, '/' or '>'.
std::size_t readRawText(Tokenizer& t, std::size_t from, std::string_view tag, bool decode) {
  TRACE_PROC();
  std::string_view page = t.page;
  std::size_t end = from;
  for (;; ++end) {
    end = find(page, '<', end);
    if (end == page.size()) break;
    std::size_t after = end + 2 + tag.size();
    if (after < page.size() && page[end + 1] == '/' && startsWithNoCase(page, end + 2, tag) && endsName(page[after]))
      break;
  }
  emitText(t, from, end, decode);
  return end;
}

// The lower-cased tag name, in page bytes when the page writes it so.
std::string_view startTagName(Tokenizer& t, std::string_view name) {
  TRACE_PROC();
  std::size_t i = 0;
  while (i < name.size() && !text::isAsciiUpper(name[i])) ++i;
  if (i == name.size()) return name;
  char* lower = memory::allocateArray<char>(t.builder.arena, name.size());
  for (std::size_t k = 0; k < name.size(); ++k) lower[k] = text::asciiLower(name[k]);
  return {lower, name.size()};
}

// A start or end tag whose name starts at nameStart; returns the position
// after it. Input that ends inside the tag drops it.
std::size_t readTag(Tokenizer& t, std::size_t nameStart, bool isEnd) {
  TRACE_PROC();
  std::string_view page = t.page;
  const std::size_t n = page.size();
  std::size_t p = nameStart;
  while (p < n && !endsName(page[p])) ++p;
  std::string_view name = page.substr(nameStart, p - nameStart);
  t.attributes.clear();
  bool selfClosed = false;
  for (;;) {
    // Before an attribute name.
    while (p < n && isSpace(page[p])) ++p;
    if (p >= n) return n;
    if (page[p] == '>') {
      ++p;
      break;
    }
    if (page[p] == '/') {
      ++p;
      if (p >= n) return n;
      if (page[p] == '>') {
        selfClosed = true;
        ++p;
        break;
      }
      continue;
    }
    // The attribute name; a '=' in first place belongs to it.
    std::size_t attrStart = p++;
    while (p < n && !endsName(page[p]) && page[p] != '=') ++p;
    std::string_view attrName = page.substr(attrStart, p - attrStart);
    while (p < n && isSpace(page[p])) ++p;
    if (p >= n) return n;
    std::string_view value;
    if (page[p] == '=') {
      ++p;
      while (p < n && isSpace(page[p])) ++p;
      if (p >= n) return n;
      char quote = page[p];
      if (quote == '"' || quote == '\'') {
        std::size_t close = find(page, quote, p + 1);
        if (close == n) return n;
        if (!isEnd) value = attributeValue(t, p + 1, close);
        p = close + 1;
      } else if (quote != '>') {
        std::size_t end = p;
        while (end < n && !isSpace(page[end]) && page[end] != '>') ++end;
        if (end == n) return n;
        if (!isEnd) value = attributeValue(t, p, end);
        p = end;
      }
    }
    if (!isEnd) t.attributes.push_back({attrName, value});
  }
  if (isEnd) {
    t.endTag.assign(name);
    for (char& c : t.endTag) c = text::asciiLower(c);
    addEndTag(t.builder, t.endTag);
    return p;
  }
  std::string_view tag = startTagName(t, name);
  addStartTag(t.builder, tag, t.attributes, selfClosed);
  if (selfClosed) return p;
  if (tag == "script"sv || tag == "style"sv) return readRawText(t, p, tag, false);
  if (tag == "textarea"sv || tag == "title"sv) return readRawText(t, p, tag, true);
  return p;
}

// Markup at the '<' at page[at]; returns the position after it.
std::size_t readMarkup(Tokenizer& t, std::size_t at) {
  TRACE_PROC();
  std::string_view page = t.page;
  unsigned char c = page[at + 1];
  if (text::isAsciiAlpha(c)) return readTag(t, at + 1, false);
  if (c == '/') {
    unsigned char d = page[at + 2];
    if (text::isAsciiAlpha(d)) return readTag(t, at + 2, true);
    if (d == '>') return at + 3;  // "</>" is dropped
    return readBogusComment(t, at + 2);
  }
  if (c == '?') return readBogusComment(t, at + 1);
  // '!'
  if (page.substr(at, 4) == "<!--"sv) return readComment(t, at);
  if (page.substr(at, 9) == "<![CDATA["sv) return readCData(t, at);
  if (startsWithNoCase(page, at, "<!doctype"sv)) {
    std::size_t gt = find(page, '>', at + 9);
    return gt == page.size() ? gt : gt + 1;
  }
  return readBogusComment(t, at + 2);
}

}  // namespace

void tokenize(std::string_view page, TreeBuilder& builder) {
  TRACE_PROC();
  Tokenizer t{page, builder, {}, {}, {}};
  std::size_t i = 0;
  while (i < page.size()) {
    std::size_t lt = i;
    for (;; ++lt) {
      lt = find(page, '<', lt);
      if (lt == page.size() || startsMarkup(page, lt)) break;
    }
    emitText(t, i, lt, true);
    if (lt == page.size()) break;
    i = readMarkup(t, lt);
  }
}

}  // namespace html
