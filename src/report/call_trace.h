// Call trace: every procedure of the system pushes a frame on entry and pops it
// on exit, so that errors and fatal endings can show where the run was.
//
//   void someProcedure() {
//     TRACE_PROC();
//     ...
//   }
//
// The stack has a fixed capacity of kDepthLimit frames; a call that would nest
// deeper stops the run at once (see depthLimitReached).
#pragma once

#include <vector>

namespace calltrace {

struct Frame {
  const char* file;
  int line;
  const char* proc;
};

inline constexpr int kDepthLimit = 2000;

struct Stack {
  int depth = 0;
  Frame frames[kDepthLimit];
};

// The one call-trace stack of the process.
extern Stack stack;

// Writes the live call trace and the depth-limit line to standard error,
// flushes standard output and exits with status 1. Nothing is unwound.
[[noreturn]] void depthLimitReached();

// The frames live now, outermost first.
std::vector<Frame> snapshot();

// One live frame; construct it at the top of a procedure with TRACE_PROC().
class Entry {
 public:
  Entry(const char* file, int line, const char* proc) {
    if (stack.depth >= kDepthLimit) [[unlikely]]
      depthLimitReached();
    stack.frames[stack.depth++] = Frame{file, line, proc};
  }
  ~Entry() { --stack.depth; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

}  // namespace calltrace

#define TRACE_PROC() ::calltrace::Entry callTraceEntry_(__FILE__, __LINE__, __func__)
