/*
 * Defines the one trace stack, ends the run when it is full, and copies the live frames out for
 * errors.
 */
#include "report/call_trace.h"

#include <unistd.h>

#include "report/trace_writer.h"
#include "stdout/buffer.h"

namespace calltrace {

Stack stack;

void depthLimitReached() {
  writeFrames(STDERR_FILENO, stack.frames, stack.depth);
  static const char kLine[] = "Error: call-depth limit of 2000 calls reached\n";
  writeAll(STDERR_FILENO, kLine, sizeof kLine - 1);
  // _exit runs no destructors or exit handlers, so buffered output has to go out here.
  flushOutput();
  _exit(1);
}

std::vector<const Frame*> snapshot() {
  int depth = stack.depth;
  return std::vector<const Frame*>(stack.frames, stack.frames + depth);
}

}  // namespace calltrace
