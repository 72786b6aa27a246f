#include "main/trace_prefix.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "output/output.h"
#include "report/call_trace.h"

namespace {

// The indentation goes out as one piece up to depth 63, in pieces of 256
// blanks deeper down: the same bytes as one four-blank piece per level, and
// a failed stream still stops the prefix at its first blank piece.
constexpr std::int64_t kBlankRun = 256;
constexpr std::int64_t kTabledDepths = kBlankRun / 4;
static_assert(kTabledDepths <= 100, "a tabled depth has at most two digits");
constexpr std::array<char, kBlankRun> kBlanks = [] {
  std::array<char, kBlankRun> blanks{};
  blanks.fill(' ');
  return blanks;
}();

// The whole prefix of each depth below kTabledDepths for one tag, back to
// back, so that most lines take their prefix as one copy.
template <std::size_t TagSize>
struct PrefixTable {
  static constexpr std::size_t kBytes =
      4 * kTabledDepths * (kTabledDepths + 1) / 2 + 10 + 2 * (kTabledDepths - 10) + kTabledDepths * TagSize;
  std::array<char, kBytes> bytes{};
  std::array<std::size_t, kTabledDepths + 1> start{};
  std::string_view tag;

  constexpr explicit PrefixTable(const char (&text)[TagSize + 1]) : tag(text, TagSize) {
    std::size_t at = 0;
    for (std::int64_t depth = 0; depth < kTabledDepths; ++depth) {
      start[static_cast<std::size_t>(depth)] = at;
      for (std::int64_t i = 0; i < 4 * (depth + 1); ++i) bytes[at++] = ' ';
      if (depth >= 10) bytes[at++] = static_cast<char>('0' + depth / 10);
      bytes[at++] = static_cast<char>('0' + depth % 10);
      for (std::size_t i = 0; i < TagSize; ++i) bytes[at++] = tag[i];
    }
    start[kTabledDepths] = at;
  }

  constexpr std::string_view of(std::int64_t depth) const {
    auto d = static_cast<std::size_t>(depth);
    return {bytes.data() + start[d], start[d + 1] - start[d]};
  }
};

constexpr PrefixTable<11> kMainLoop("[main_loop]");
constexpr PrefixTable<9> kDoLoop("[do_loop]");
constexpr PrefixTable<12> kArrayLoop("[array_loop]");

template <std::size_t TagSize>
void writePrefix(std::int64_t depth, const PrefixTable<TagSize>& table) {
  TRACE_PROC();
  if (depth >= 0 && depth < kTabledDepths) {
    if (putPiecesInRoom({table.of(depth)})) return;
  }
  for (std::int64_t blanks = depth < 0 ? 0 : 4 * (depth + 1); blanks > 0; blanks -= kBlankRun)
    writePiece(std::string_view(kBlanks.data(), static_cast<std::size_t>(std::min(blanks, kBlankRun))));
  writePieceInt(depth);
  writePiece(table.tag);
}

}  // namespace

void dbg_ml(std::int64_t depth) {
  TRACE_PROC();
  writePrefix(depth, kMainLoop);
}

void dbg_dl(std::int64_t depth) {
  TRACE_PROC();
  writePrefix(depth, kDoLoop);
}

void dbg_al(std::int64_t depth) {
  TRACE_PROC();
  writePrefix(depth, kArrayLoop);
}
