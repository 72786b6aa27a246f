#include "main/trace_prefix.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "output/output.h"
#include "report/call_trace.h"

namespace {

// The indentation goes out as one piece up to depth 63, in pieces of 256
// blanks deeper down: the same bytes as one four-blank piece per level, and
// a failed stream still stops the prefix at its first blank piece.
constexpr std::int64_t kBlankRun = 256;
constexpr std::array<char, kBlankRun> kBlanks = [] {
  std::array<char, kBlankRun> blanks{};
  blanks.fill(' ');
  return blanks;
}();

void writePrefix(std::int64_t depth, std::string_view tag) {
  TRACE_PROC();
  if (depth < kBlankRun / 4) {
    std::size_t blanks = depth < 0 ? 0 : static_cast<std::size_t>(4 * (depth + 1));
    if (putPiecesInRoom({std::string_view(kBlanks.data(), blanks), Decimal(depth), tag})) return;
  }
  for (std::int64_t blanks = depth < 0 ? 0 : 4 * (depth + 1); blanks > 0; blanks -= kBlankRun)
    writePiece(std::string_view(kBlanks.data(), static_cast<std::size_t>(std::min(blanks, kBlankRun))));
  writePieceInt(depth);
  writePiece(tag);
}

}  // namespace

void dbg_ml(std::int64_t depth) {
  TRACE_PROC();
  writePrefix(depth, "[main_loop]");
}

void dbg_dl(std::int64_t depth) {
  TRACE_PROC();
  writePrefix(depth, "[do_loop]");
}

void dbg_al(std::int64_t depth) {
  TRACE_PROC();
  writePrefix(depth, "[array_loop]");
}
