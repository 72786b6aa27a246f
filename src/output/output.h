// Standard output of the run, through a buffer of its own written with
// write(2); nothing else writes to standard output.
//
// Line output writes whole lines under the output lock and writes out the
// buffer with them; its write errors are ignored, but a failure is remembered,
// as a stream's error flag. Piece output buffers one piece without newline and
// raises IOError on a failure, also on one that an earlier line output left
// (with the errno of the write that failed there). Bytes whose write failed
// are dropped.
#pragma once

#include <sys/single_threaded.h>

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string_view>

#include "report/call_trace.h"
#include "stdout/buffer.h"
#include "text/decimal.h"

// What writeLine, inline below, shares with the rest of line output.
namespace lineoutput {

// Held by line output for one whole line. While the process has one thread,
// as glibc tells, no other thread can write between a line's pieces, and the
// mutex is left alone. A line remembers whether it took the mutex, so that a
// thread started while the line is open cannot unbalance it.
class Lock {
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
inline Lock lock;

// A line's end: the newline, then the buffer written out with it.
inline void finish() {
  stdoutbuf::put("\n", 1);
  stdoutbuf::writeOut();
}

}  // namespace lineoutput

// The pieces back to back and a newline after what the buffer holds, all
// written out, under the output lock. Inline, so that after the line's
// write(2) the run goes on in its caller at once: a line's write is the
// run's most frequent call.
inline void writeLine(std::initializer_list<std::string_view> pieces) {
  TRACE_PROC();
  std::lock_guard<lineoutput::Lock> hold(lineoutput::lock);
  if (!stdoutbuf::putAllInRoom(pieces))
    for (std::string_view p : pieces) stdoutbuf::put(p.data(), p.size());
  lineoutput::finish();
}

// One line given in parts, for a line whose text is made as it goes out:
// beginLine takes the output lock, each appendToLine adds the next part, and
// endLine adds the newline, writes the buffer out and releases the lock. The
// parts behave exactly as writeLine's pieces; a line longer than the buffer
// goes out in several writes.
void beginLine();
void appendToLine(std::string_view part);
void endLine();

// One text, unchanged, into the buffer; a full buffer goes out first, and a
// text as large as the buffer goes out directly after it. Raises IOError
// "errno: N `text`" when a write has failed since the last such error,
// "cannot write string to file" on a short write without a failure.
void writePiece(std::string_view text);

// Several texts as consecutive pieces; the first failure stops the call.
void writePieces(std::initializer_list<std::string_view> texts);

// The texts back to back into the buffer, as writePiece would put them one by
// one, when that needs no write and so cannot fail: no failure is pending and
// the buffer has room for all of them. Returns false, having taken nothing,
// otherwise. Its frame stands where a writePiece's would.
bool putPiecesInRoom(std::initializer_list<std::string_view> texts);

// An integer in decimal as one piece; tested for failure only when its own
// write fails.
void writePieceInt(std::int64_t value);
