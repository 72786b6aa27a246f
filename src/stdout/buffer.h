// The buffer of standard output: bytes taken for descriptor 1 and written out
// with write(2). A failed write is remembered, as a stream's error flag, with
// its errno, until whoever reports it clears it. Nothing here allocates, locks
// or records a call trace, so that the fatal endings can write the buffer out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include <unistd.h>

namespace stdoutbuf {

// Large enough that the walk's pieces between two lines almost always fit.
inline constexpr std::size_t kSize = 64 * 1024;

struct Buffer {
  char bytes[kSize];
  std::size_t used = 0;  // taken and not yet written out
  bool failed = false;   // a write failed since the flag was last cleared
  int failedErrno = 0;   // the errno of the last failed write
};

// The one buffer of the process.
extern Buffer buffer;

// The part of put that does not fit the buffer's free room: the buffer goes out
// first; then a text that fits an empty buffer goes into it, a larger one
// straight out. Returns how many bytes were taken: none when the buffer could
// not be written out.
std::size_t putBeyondRoom(const char* data, std::size_t size);

// Copies `size` bytes; the short texts that most pieces are go without a
// call, in two overlapping moves.
inline void copyBytes(char* to, const char* from, std::size_t size) {
  if (size >= 8 && size <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
  } else if (size >= 4 && size < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + size - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
  } else if (size != 0) {
    std::memcpy(to, from, size);
  }
}

// Takes bytes for standard output; returns how many it took.
inline std::size_t put(const char* data, std::size_t size) {
  if (size <= kSize - buffer.used) [[likely]] {
    copyBytes(buffer.bytes + buffer.used, data, size);
    buffer.used += size;
    return size;
  }
  return putBeyondRoom(data, size);
}

// Takes all of `texts`, back to back, when they fit the free room together;
// otherwise takes none and returns false. The sizes are checked one by one as
// the texts go in, and the count of bytes taken is stored once at the end.
inline bool putAllInRoom(std::initializer_list<std::string_view> texts) {
  char* p = buffer.bytes + buffer.used;
  char* end = buffer.bytes + kSize;
  for (std::string_view t : texts) {
    if (t.size() > static_cast<std::size_t>(end - p)) return false;
    copyBytes(p, t.data(), t.size());
    p += t.size();
  }
  buffer.used = static_cast<std::size_t>(p - buffer.bytes);
  return true;
}

// The part of writeOut after a first write(2) that did not take all `size`
// bytes: it returned `first`, with errno as that call left it.
bool finishWriteOut(ssize_t first, std::size_t size);

// Writes out what the buffer holds. Its bytes are dropped whether or not that
// succeeds, as a stream drops its buffer after a failed write. Returns whether
// all of them went out. The usual case, one write(2) that takes them all,
// stands inline: after each line's write the run returns straight to the code
// that goes on, which costs less than unwinding calls made around it.
inline bool writeOut() {
  std::size_t size = buffer.used;
  buffer.used = 0;
  if (size == 0) return true;
  ssize_t first = ::write(STDOUT_FILENO, buffer.bytes, size);
  if (first == static_cast<ssize_t>(size)) [[likely]]
    return true;
  return finishWriteOut(first, size);
}

}  // namespace stdoutbuf

// Writes out what the buffer holds; a failure is remembered as a line's is.
// The run calls it at its end, the fatal endings before they exit, and
// whoever redirects standard output while the process lives calls it first.
inline void flushOutput() { stdoutbuf::writeOut(); }
