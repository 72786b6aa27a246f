// JSON lexer: splits a text into tokens, skipping blanks, TABs, line ends and
// comments. A UTF-8 byte-order mark at the very start is skipped; a zero byte
// outside a string ends the text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "json/number.h"
#include "text/ascii.h"

namespace json {

enum class TokenKind : std::uint8_t {
  BeginObject,  // {
  EndObject,    // }
  BeginArray,   // [
  EndArray,     // ]
  Comma,
  Colon,
  String,
  Number,
  True,
  False,
  Null,
  End,      // the end of the text, or a zero byte outside a string
  Invalid,  // a bad string, a word other than true/false/null, any other stray byte
};

struct Lexer {
  const char* start;  // column 0 of line 1: the text, after a byte-order mark
  const char* p;      // next byte to read
  const char* end;
  // The token nextToken read last. Its parts live here rather than in a
  // returned record, so that no token is copied through memory.
  const char* tokenEnd;   // just past the token
  std::string_view text;  // String: the decoded bytes (valid until the next token); Number: the token
  NumberValue number;     // Number: its value
  std::string scratch;    // decoded bytes of the current string when it holds escapes
  // Set when a token did not follow the one before it directly (a blank, line
  // end or comment stood between), or when a string's source bytes are not
  // what the string rule of json/writer.h writes for it. The reader clears and
  // reads it around each container to learn whether the container's bytes are
  // its compact text.
  bool loose = false;
  // The compact text of the document, written as it is read: the source bytes
  // from `runStart` up to where the lexer stands go out as they are, in one
  // copy, once a gap or a token that the writer writes otherwise ends them;
  // such a token goes out as the writer writes it. Without storage, or once
  // the text outgrew it, nothing more is written and `outFull` is set.
  const char* runStart = nullptr;
  char* outBegin = nullptr;
  char* out = nullptr;
  char* outEnd = nullptr;
  bool outFull = true;
};

Lexer makeLexer(std::string_view text);

// Gives the lexer storage for the compact text of the document.
void writeCompactInto(Lexer& lexer, char* begin, char* end);

// Writes `text` into the compact text, unless the storage is full or would be.
inline void putCompact(Lexer& lexer, std::string_view text) {
  if (lexer.outFull) return;
  if (text.size() > static_cast<std::size_t>(lexer.outEnd - lexer.out)) {
    lexer.outFull = true;
    return;
  }
  if (!text.empty()) std::memcpy(lexer.out, text.data(), text.size());
  lexer.out += text.size();
}

// Writes out the source bytes from `runStart` to `upTo`, which the next run
// then starts from.
inline void copyRun(Lexer& lexer, const char* upTo) {
  putCompact(lexer, std::string_view(lexer.runStart, static_cast<std::size_t>(upTo - lexer.runStart)));
  lexer.runStart = upTo;
}

// The token [first, last) does not stand as the writer writes it: the run
// before it goes out, then `text` in its place.
inline void replaceToken(Lexer& lexer, const char* first, const char* last, std::string_view text) {
  copyRun(lexer, first);
  putCompact(lexer, text);
  lexer.runStart = last;
}

// Where the source byte `at`, not before `runStart`, goes in the compact text.
inline std::size_t compactOffset(const Lexer& lexer, const char* at) {
  return static_cast<std::size_t>(lexer.out - lexer.outBegin) + static_cast<std::size_t>(at - lexer.runStart);
}

// Token kinds that take more than a byte-sized look: these read the token that
// begins at `first`, set the lexer's token parts and move it past the token.
// lexOtherString: a string whose scan stopped at `stop`, short of its closing quote.
TokenKind lexOtherString(Lexer& lexer, const char* body, const char* stop);
TokenKind lexWord(Lexer& lexer, const char* first);

// Skips the comment that begins at `first` ("//" or "/*"); returns where reading goes on.
const char* skipComment(const Lexer& lexer, const char* first);

// The first double quote, backslash or byte below 0x20 (a zero byte among
// them) in [p, end), or end.
inline const char* findStringStop(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                               _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
    if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p != end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) ++p;
  return p;
}

// A token that ends at `tokenEnd`, where reading goes on.
inline TokenKind endToken(Lexer& lexer, TokenKind kind, const char* tokenEnd) {
  lexer.p = tokenEnd;
  lexer.tokenEnd = tokenEnd;
  return kind;
}

// The string that begins with the quote at `first`. One without escapes is
// seen in the text itself; one without escapes or bytes below 0x20 stands as
// the string rule writes it, found in the same scan.
inline TokenKind lexString(Lexer& lexer, const char* first) {
  const char* body = first + 1;
  const char* stop = findStringStop(body, lexer.end);
  if (stop != lexer.end && *stop == '"') [[likely]] {
    lexer.text = std::string_view(body, static_cast<std::size_t>(stop - body));
    return endToken(lexer, TokenKind::String, stop + 1);
  }
  return lexOtherString(lexer, body, stop);
}

// The number token that begins at `first`, converted.
inline TokenKind lexNumber(Lexer& lexer, const char* first) {
  const char* tokenEnd = readNumber(first, lexer.end, lexer.number);
  lexer.text = std::string_view(first, static_cast<std::size_t>(tokenEnd - first));
  return endToken(lexer, TokenKind::Number, tokenEnd);
}

// Reads the next token.
inline TokenKind nextToken(Lexer& lexer) {
  const char* p = lexer.p;
  const char* end = lexer.end;
  for (;;) {
    if (p == end) return endToken(lexer, TokenKind::End, p);
    unsigned char c = static_cast<unsigned char>(*p);
    TokenKind single;
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        // A gap ends the run; the next one starts past it.
        copyRun(lexer, p);
        ++p;
        lexer.runStart = p;
        lexer.loose = true;
        continue;
      case '/':
        if (end - p >= 2 && (p[1] == '/' || p[1] == '*')) {
          copyRun(lexer, p);
          p = skipComment(lexer, p);
          lexer.runStart = p;
          lexer.loose = true;
          continue;
        }
        single = TokenKind::Invalid;
        break;
      case '\0':
        // A zero byte ends the text; the lexer stays on it.
        return endToken(lexer, TokenKind::End, p);
      case '{': single = TokenKind::BeginObject; break;
      case '}': single = TokenKind::EndObject; break;
      case '[': single = TokenKind::BeginArray; break;
      case ']': single = TokenKind::EndArray; break;
      case ',': single = TokenKind::Comma; break;
      case ':': single = TokenKind::Colon; break;
      case '"': return lexString(lexer, p);
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': return lexNumber(lexer, p);
      default:
        if (c == '_' || text::isAsciiAlpha(c)) return lexWord(lexer, p);
        single = TokenKind::Invalid;
    }
    return endToken(lexer, single, p + 1);
  }
}

struct Position {
  std::int64_t line;    // from 1
  std::int64_t column;  // bytes from the line's start, from 0
};

// Line and column of `at`; LF, CR and CR LF each end a line, also inside
// strings and comments.
Position positionOf(const Lexer& lexer, const char* at);

}  // namespace json
