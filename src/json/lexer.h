// JSON lexer: splits a text into tokens, skipping blanks, TABs, line ends and
// comments. A UTF-8 byte-order mark at the very start is skipped; a zero byte
// outside a string ends the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

struct Token {
  TokenKind kind;
  const char* end;        // just past the token
  std::string_view text;  // String: the decoded bytes (valid until the next token); Number: the token
};

struct Lexer {
  const char* start;    // column 0 of line 1: the text, after a byte-order mark
  const char* p;        // next byte to read
  const char* end;
  std::string scratch;  // decoded bytes of the current string when it holds escapes
};

Lexer makeLexer(std::string_view text);

// Token kinds that take more than a byte-sized look: these read the token that
// begins at `first` and move the lexer past it.
Token lexString(Lexer& lexer, const char* first);
Token lexNumber(Lexer& lexer, const char* first);
Token lexWord(Lexer& lexer, const char* first);

// Skips the comment that begins at `first` ("//" or "/*"); returns where reading goes on.
const char* skipComment(const Lexer& lexer, const char* first);

inline Token nextToken(Lexer& lexer) {
  const char* p = lexer.p;
  const char* end = lexer.end;
  for (;;) {
    if (p == end) {
      lexer.p = p;
      return Token{TokenKind::End, p, {}};
    }
    unsigned char c = static_cast<unsigned char>(*p);
    TokenKind single;
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r': ++p; continue;
      case '/':
        if (end - p >= 2 && (p[1] == '/' || p[1] == '*')) {
          p = skipComment(lexer, p);
          continue;
        }
        single = TokenKind::Invalid;
        break;
      case '\0':
        // A zero byte ends the text; the lexer stays on it.
        lexer.p = p;
        return Token{TokenKind::End, p, {}};
      case '{': single = TokenKind::BeginObject; break;
      case '}': single = TokenKind::EndObject; break;
      case '[': single = TokenKind::BeginArray; break;
      case ']': single = TokenKind::EndArray; break;
      case ',': single = TokenKind::Comma; break;
      case ':': single = TokenKind::Colon; break;
      case '"': return lexString(lexer, p);
      case '-':
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9': return lexNumber(lexer, p);
      default:
        if (c == '_' || text::isAsciiAlpha(c)) return lexWord(lexer, p);
        single = TokenKind::Invalid;
    }
    lexer.p = p + 1;
    return Token{single, p + 1, {}};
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
