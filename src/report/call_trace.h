// Call trace: every procedure of the system pushes a frame on entry and pops it
// on exit, so that errors and fatal endings can show where the run was.
//
//   void someProcedure() {
//     TRACE_PROC();
//     ...
//   }
//
// Each procedure's frame is a constant record of its own; the stack holds
// pointers to them, so an entry stores one pointer and the depth. The stack has
// a fixed capacity of kDepthLimit frames; a call that would nest deeper stops
// the run at once (see depthLimitReached).
#pragma once

#include <vector>

namespace calltrace {

struct Frame {
  const char* file;
  int line;
  const char* proc;
};

inline constexpr int kDepthLimit = 2000;

// Signal handlers read the stack of the thread they interrupt, so every store
// to it happens, in program order: a frame is in place before the depth counts
// it.
struct Stack {
  volatile int depth = 0;
  const Frame* volatile frames[kDepthLimit];
};

// The one call-trace stack of the process.
extern Stack stack;

// Writes the live call trace and the depth-limit line to standard error,
// flushes standard output and exits with status 1. Nothing is unwound.
[[noreturn]] void depthLimitReached();

// The frames live now, outermost first.
std::vector<const Frame*> snapshot();

// One live frame; construct it at the top of a procedure with TRACE_PROC().
class Entry {
 public:
  explicit Entry(const Frame& frame) {
    int depth = stack.depth;
    if (depth >= kDepthLimit) [[unlikely]]
      depthLimitReached();
    stack.frames[depth] = &frame;
    stack.depth = depth + 1;
  }
  ~Entry() { stack.depth = stack.depth - 1; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

}  // namespace calltrace

#define TRACE_PROC()                                                                 \
  static constexpr ::calltrace::Frame callTraceFrame_{__FILE__, __LINE__, __func__}; \
  ::calltrace::Entry callTraceEntry_(callTraceFrame_)
