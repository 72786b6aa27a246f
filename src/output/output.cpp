#include "output/output.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

#include "report/call_trace.h"
#include "report/error.h"

namespace {

// Large enough that the walk's pieces between two lines almost always fit.
constexpr std::size_t kBufferSize = 64 * 1024;

// What piece output has written and write(2) has not yet taken.
char buffer[kBufferSize];
std::size_t buffered = 0;

// Set when a write fails, cleared when piece output reports the failure, like
// a stream's error flag; failedErrno stays the errno of the last failed write.
bool failed = false;
int failedErrno = 0;

// Held by line output for one whole line.
std::mutex lineLock;

// write(2) to standard output until all bytes are out, retrying after EINTR
// and after a partial write. Returns how many bytes went out: fewer after a
// failure, which is remembered, or after a write that took nothing.
std::size_t writeOut(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0) {
        failed = true;
        failedErrno = errno;
      }
      break;
    }
  }
  return done;
}

// Writes out the buffer. Its bytes are dropped whether or not that succeeds,
// as a stream drops its buffer after a failed write.
bool writeBuffer() {
  std::size_t size = buffered;
  buffered = 0;
  return writeOut(buffer, size) == size;
}

// The part of put that does not fit the buffer's free room: the buffer goes
// out first; then a text that fits an empty buffer goes into it, a larger one
// straight out. Returns how many bytes were taken: none when the buffer
// could not be written out.
[[gnu::noinline]] std::size_t putBeyondRoom(const char* data, std::size_t size) {
  if (!writeBuffer()) return 0;
  if (size >= kBufferSize) return writeOut(data, size);
  std::memcpy(buffer, data, size);
  buffered = size;
  return size;
}

// Takes bytes for standard output; returns how many it took.
inline std::size_t put(const char* data, std::size_t size) {
  if (size <= kBufferSize - buffered) [[likely]] {
    if (size == 0) return 0;  // an empty view may have no storage at all
    std::memcpy(buffer + buffered, data, size);
    buffered += size;
    return size;
  }
  return putBeyondRoom(data, size);
}

[[noreturn]] void raiseWriteError() {
  failed = false;
  std::string message = "errno: ";
  message += std::string_view(Decimal(failedErrno));
  message += " `";
  message += std::strerror(failedErrno);
  message += '`';
  throw IOError(std::move(message));
}

}  // namespace

Decimal::Decimal(std::int64_t value) {
  length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

void writeLine(std::initializer_list<std::string_view> pieces) {
  TRACE_PROC();
  std::lock_guard<std::mutex> hold(lineLock);
  for (std::string_view p : pieces) put(p.data(), p.size());
  put("\n", 1);
  writeBuffer();
}

void writePiece(std::string_view text) {
  TRACE_PROC();
  std::size_t written = put(text.data(), text.size());
  if (failed) [[unlikely]]
    raiseWriteError();
  if (written != text.size()) [[unlikely]]
    throw IOError("cannot write string to file");
}

void writePieces(std::initializer_list<std::string_view> texts) {
  TRACE_PROC();
  for (std::string_view t : texts) writePiece(t);
}

void writePieceInt(std::int64_t value) {
  TRACE_PROC();
  Decimal d(value);
  if (put(d.digits, d.length) != d.length) [[unlikely]]
    raiseWriteError();
}

void flushOutput() { writeBuffer(); }
