// Whether an object's or array's source bytes are exactly its compact JSON
// text (json/writer.h). They are when no blank, line end or comment stands
// between two tokens, no comma comes right before the closing bracket, no name
// repeats, every name, string and number stands just as the writer writes it,
// and every child container is compact itself.
//
// The lexer marks the tokens that break this as it reads them (Lexer::loose):
// what stood before a token, and strings, found in the scan of the string
// itself. The reader adds the numbers, with the rule below, the commas and the
// repeated names, and carries the mark from each container to its parent.
#pragma once

#include <string_view>

#include "json/number.h"
#include "json/writer.h"

namespace json {

// Whether the writer writes the number read from `token` as exactly `token`.
// An integer is written as it stands unless it has a leading zero or is "-0";
// a number kept as its text is written as that text.
inline bool numberAsWritten(const NumberValue& value, std::string_view token) {
  switch (value.form) {
    case NumberForm::Int: {
      std::size_t first = token[0] == '-' ? 1 : 0;
      return token[first] != '0' || token.size() == 1;
    }
    case NumberForm::Float: return floatWrittenAs(value.number, token);
    case NumberForm::Text: break;
  }
  return true;
}

}  // namespace json
