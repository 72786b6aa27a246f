// Writing call traces to a file descriptor without allocating, so that the
// same code serves signal handlers, the call-depth stop and error reports.
#pragma once

#include <cstddef>
#include <string>

#include "report/call_trace.h"

namespace calltrace {

// write(2) until all bytes are out or the descriptor fails. Async-signal-safe.
void writeAll(int fd, const char* data, std::size_t size);

// One line per frame, "file(line) proc", outermost first. Async-signal-safe;
// reads the live stack as it is.
void writeFrames(int fd, const Frame* const volatile* frames, int count);

// The same lines appended to a string.
void appendFrames(std::string& out, const Frame* const* frames, int count);

}  // namespace calltrace
