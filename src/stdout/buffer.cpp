#include "stdout/buffer.h"

#include <cerrno>

namespace stdoutbuf {

Buffer buffer;

namespace {

// write(2) to standard output until all bytes are out, retrying after EINTR
// and after a partial write. Returns how many bytes went out: fewer after a
// failure, which is remembered, or after a write that took nothing.
std::size_t writeAll(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0) {
        buffer.failed = true;
        buffer.failedErrno = errno;
      }
      break;
    }
  }
  return done;
}

}  // namespace

bool finishWriteOut(ssize_t first, std::size_t size) {
  std::size_t done = 0;
  if (first > 0) {
    done = static_cast<std::size_t>(first);
  } else if (first == 0 || errno != EINTR) {
    if (first < 0) {
      buffer.failed = true;
      buffer.failedErrno = errno;
    }
    return false;
  }
  return done + writeAll(buffer.bytes + done, size - done) == size;
}

std::size_t putBeyondRoom(const char* data, std::size_t size) {
  if (!writeOut()) return 0;
  if (size >= kSize) return writeAll(data, size);
  std::memcpy(buffer.bytes, data, size);
  buffer.used = size;
  return size;
}

}  // namespace stdoutbuf
