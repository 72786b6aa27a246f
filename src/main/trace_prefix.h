// Trace prefixes of the walk's lines: four blanks per level 0 to depth, the
// depth, the walk procedure's tag; written as pieces, ending no line.
#pragma once

#include <cstdint>

void dbg_ml(std::int64_t depth);  // "[main_loop]"
void dbg_dl(std::int64_t depth);  // "[do_loop]"
void dbg_al(std::int64_t depth);  // "[array_loop]"
