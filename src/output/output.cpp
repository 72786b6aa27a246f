#include "output/output.h"

#include <cstring>
#include <sys/single_threaded.h>
#include <mutex>
#include <string>

#include "report/call_trace.h"
#include "report/error.h"
#include "stdout/buffer.h"

namespace {

using stdoutbuf::buffer;
using stdoutbuf::put;

// Held by line output for one whole line. While the process has one thread,
// as glibc tells, no other thread can write between a line's pieces, and the
// mutex is left alone. A line remembers whether it took the mutex, so that a
// thread started while the line is open cannot unbalance it.
class LineLock {
 public:
  void lock() {
    bool shared = !__libc_single_threaded;
    if (shared) mutex_.lock();
    taken_ = shared;
  }
  void unlock() {
    if (taken_) mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  bool taken_ = false;
};
LineLock lineLock;

// A line's end: the newline, then the buffer written out with it.
void finishLine() {
  put("\n", 1);
  stdoutbuf::writeOut();
}

[[noreturn]] void raiseWriteError() {
  buffer.failed = false;
  std::string message = "errno: ";
  message += std::string_view(Decimal(buffer.failedErrno));
  message += " `";
  message += std::strerror(buffer.failedErrno);
  message += '`';
  throw IOError(std::move(message));
}

}  // namespace

void writeLine(std::initializer_list<std::string_view> pieces) {
  TRACE_PROC();
  std::lock_guard<LineLock> hold(lineLock);
  if (!stdoutbuf::putAllInRoom(pieces))
    for (std::string_view p : pieces) put(p.data(), p.size());
  finishLine();
}

void beginLine() {
  TRACE_PROC();
  lineLock.lock();
}

void appendToLine(std::string_view part) {
  TRACE_PROC();
  put(part.data(), part.size());
}

void endLine() {
  TRACE_PROC();
  finishLine();
  lineLock.unlock();
}

void writePiece(std::string_view text) {
  TRACE_PROC();
  std::size_t written = put(text.data(), text.size());
  if (buffer.failed) [[unlikely]]
    raiseWriteError();
  if (written != text.size()) [[unlikely]]
    throw IOError("cannot write string to file");
}

bool putPiecesInRoom(std::initializer_list<std::string_view> texts) {
  TRACE_PROC();
  if (buffer.failed) return false;
  // Bytes copied past the part taken are not taken: a text that does not fit
  // leaves the buffer as it was.
  return stdoutbuf::putAllInRoom(texts);
}

void writePieces(std::initializer_list<std::string_view> texts) {
  TRACE_PROC();
  if (putPiecesInRoom(texts)) return;
  for (std::string_view t : texts) writePiece(t);
}

void writePieceInt(std::int64_t value) {
  TRACE_PROC();
  Decimal d(value);
  if (put(d.digits, d.length) != d.length) [[unlikely]]
    raiseWriteError();
}
