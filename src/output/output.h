// Standard output of the run, on C stdio.
//
// Line output writes whole lines under the stream lock and flushes; its write
// errors are ignored (the stream keeps its error flag). Piece output writes one
// piece without newline or flush and raises IOError on a failure, also on one
// that an earlier line output left on the stream (with the errno of the write
// that failed there).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/decimal.h"

// The pieces back to back, a newline, then a flush, all under the stdout lock.
void writeLine(std::initializer_list<std::string_view> pieces);

// One text, unchanged. Raises IOError "errno: N `text`" when the stream
// reports a failure, "cannot write string to file" on a short write without one.
void writePiece(std::string_view text);

// Several texts as consecutive pieces; the first failure stops the call.
void writePieces(std::initializer_list<std::string_view> texts);

// An integer in decimal as one piece; tested for failure only when its own
// write fails.
void writePieceInt(std::int64_t value);
