#include "json/lexer.h"

#include <cstring>

#include "json/writer.h"
#include "report/call_trace.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace json {

namespace {

// The four hex digits at p (p + 4 <= end), or -1 with `bad` at the first non-digit.
long readHex4(const char* p, const char* end, const char*& bad) {
  long value = 0;
  for (int i = 0; i < 4; ++i) {
    int d = p + i < end ? text::hexDigitValue(p[i]) : -1;
    if (d < 0) {
      bad = p + i < end ? p + i : end;
      return -1;
    }
    value = value * 16 + d;
  }
  return value;
}

TokenKind invalidAt(Lexer& lexer, const char* at) { return endToken(lexer, TokenKind::Invalid, at); }

// The first stop of findStringStop from `stop` on that is no byte from 0x01 to
// 0x1F. Such a byte belongs to the string as it is; the string rule writes it
// escaped, so the string no longer stands as written.
const char* skipControls(Lexer& lexer, const char* stop) {
  while (stop != lexer.end && static_cast<unsigned char>(*stop) < 0x20 && *stop != '\0') {
    lexer.loose = true;
    stop = findStringStop(stop + 1, lexer.end);
  }
  return stop;
}

// The string token [first, last) of the bytes `text` does not stand as the
// string rule writes it: that is written in its place. Where the rule leaves
// every byte unchanged (`unchanged`), the token's text becomes the written
// bytes between the quotes, so that the tree need not keep a copy of its own.
void replaceString(Lexer& lexer, const char* first, const char* last, std::string_view text, bool unchanged) {
  copyRun(lexer, first);
  lexer.runStart = last;
  if (lexer.outFull) return;
  if (unchanged) {
    const char* bytes = lexer.out + 1;
    putCompact(lexer, "\"");
    putCompact(lexer, text);
    putCompact(lexer, "\"");
    if (!lexer.outFull) lexer.text = {bytes, text.size()};
    return;
  }
  char* written = writeJsonString(lexer.out, lexer.outEnd, text);
  if (written == nullptr) {
    lexer.outFull = true;
    return;
  }
  lexer.out = written;
}

TokenKind lexEscapedString(Lexer& lexer, const char* body, const char* backslash);

}  // namespace

Lexer makeLexer(std::string_view text) {
  TRACE_PROC();
  const char* p = text.data();
  const char* end = p + text.size();
  if (text.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  Lexer lexer{p, p, end, p, {}, {}, {}, false};
  lexer.runStart = p;
  return lexer;
}

void writeCompactInto(Lexer& lexer, char* begin, char* end) {
  lexer.outBegin = lexer.out = begin;
  lexer.outEnd = end;
  lexer.outFull = false;
}

// Takes no call-trace frame: it only hands the string on.
TokenKind lexOtherString(Lexer& lexer, const char* body, const char* stop) {
  const char* first = stop;
  stop = skipControls(lexer, stop);
  if (stop != lexer.end && *stop == '"') {
    lexer.text = std::string_view(body, static_cast<std::size_t>(stop - body));
    if (stop != first) replaceString(lexer, body - 1, stop + 1, lexer.text, false);
    return endToken(lexer, TokenKind::String, stop + 1);
  }
  if (stop == lexer.end || *stop == '\0') return invalidAt(lexer, stop);
  return lexEscapedString(lexer, body, stop);
}

namespace {

TokenKind lexEscapedString(Lexer& lexer, const char* body, const char* backslash) {
  TRACE_PROC();
  const char* end = lexer.end;
  std::string& out = lexer.scratch;
  out.assign(body, static_cast<std::size_t>(backslash - body));
  const char* p = backslash;
  for (;;) {
    // p is at a backslash.
    const char* e = p + 1;
    if (e == end) return invalidAt(lexer, end);
    switch (*e) {
      case '"':
        out += '"';
        p = e + 1;
        break;
      case '\\':
        out += '\\';
        p = e + 1;
        break;
      case '/':
        out += '/';
        p = e + 1;
        break;
      case 'b':
        out += '\b';
        p = e + 1;
        break;
      case 'f':
        out += '\f';
        p = e + 1;
        break;
      case 'n':
        out += '\n';
        p = e + 1;
        break;
      case 'r':
        out += '\r';
        p = e + 1;
        break;
      case 't':
        out += '\t';
        p = e + 1;
        break;
      case 'u': {
        const char* bad = nullptr;
        long cp = readHex4(e + 1, end, bad);
        if (cp < 0) return invalidAt(lexer, bad);
        p = e + 5;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // A high surrogate takes a directly following low one; otherwise it is
          // replaced and what follows is read on its own.
          const char* ignored = nullptr;
          long low = end - p >= 6 && p[0] == '\\' && p[1] == 'u' ? readHex4(p + 2, end, ignored) : -1;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            p += 6;
          } else {
            cp = text::kReplacementCharacter;
          }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          cp = text::kReplacementCharacter;
        }
        char utf8[text::kMaxUtf8Length];
        out.append(utf8, text::encodeUtf8(static_cast<std::uint32_t>(cp), utf8));
        break;
      }
      default: return invalidAt(lexer, e);
    }
    const char* stop = skipControls(lexer, findStringStop(p, end));
    out.append(p, static_cast<std::size_t>(stop - p));
    if (stop == end || *stop == '\0') return invalidAt(lexer, stop);
    if (*stop == '"') {
      lexer.text = out;
      std::string_view source(body, static_cast<std::size_t>(stop - body));
      // The source holds an escape: bytes that the rule leaves unchanged are
      // written without one, and so otherwise than they stand.
      if (jsonStringUnchanged(out)) {
        lexer.loose = true;
        replaceString(lexer, body - 1, stop + 1, out, true);
      } else if (!stringWrittenAs(out, source)) {
        lexer.loose = true;
        replaceString(lexer, body - 1, stop + 1, out, false);
      }
      return endToken(lexer, TokenKind::String, stop + 1);
    }
    p = stop;
  }
}

}  // namespace

TokenKind lexWord(Lexer& lexer, const char* first) {
  TRACE_PROC();
  const char* p = first;
  while (p != lexer.end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c != '_' && !text::isAsciiAlphanumeric(c)) break;
    ++p;
  }
  std::string_view word(first, static_cast<std::size_t>(p - first));
  TokenKind kind = word == "true"    ? TokenKind::True
                   : word == "false" ? TokenKind::False
                   : word == "null"  ? TokenKind::Null
                                     : TokenKind::Invalid;
  return endToken(lexer, kind, p);
}

const char* skipComment(const Lexer& lexer, const char* first) {
  TRACE_PROC();
  const char* end = lexer.end;
  const char* p = first + 2;
  if (first[1] == '/') {
    // To the line end (which the lexer then skips as a blank), a zero byte or the end.
    while (p != end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
    return p;
  }
  for (; p != end && *p != '\0'; ++p)
    if (*p == '*' && p + 1 != end && p[1] == '/') return p + 2;
  return p;
}

Position positionOf(const Lexer& lexer, const char* at) {
  TRACE_PROC();
  std::int64_t line = 1;
  const char* lineStart = lexer.start;
  for (const char* q = lexer.start; q < at; ++q) {
    if (*q == '\n' || *q == '\r') {
      if (*q == '\r' && q + 1 < at && q[1] == '\n') ++q;
      ++line;
      lineStart = q + 1;
    }
  }
  return Position{line, at - lineStart};
}

}  // namespace json
