#include "main/trace_prefix.h"

#include <string_view>

#include "output/output.h"
#include "report/call_trace.h"

namespace {

void writePrefix(std::int64_t depth, std::string_view tag) {
  TRACE_PROC();
  for (std::int64_t i = 0; i <= depth; ++i) writePiece("    ");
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
