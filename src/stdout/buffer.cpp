#include "stdout/buffer.h"

#include <cerrno>

namespace stdoutbuf {

Buffer buffer;

namespace {

// Takes what one write(2) returned: adds the bytes it took to `done` and says
// whether writing goes on, as it does after EINTR and after a partial write.
// A failure is remembered; a write that took nothing ends the writing too.
bool tookWrite(ssize_t n, std::size_t& done) {
  if (n > 0) {
    done += static_cast<std::size_t>(n);
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  if (n < 0) {
    buffer.failed = true;
    buffer.failedErrno = errno;
  }
  return false;
}

// write(2) to standard output of the bytes of [data, data + size) from `done`
// on, until all are out or writing ends (tookWrite). Returns how many bytes
// of them are out, those before `done` included.
std::size_t writeAll(const char* data, std::size_t size, std::size_t done = 0) {
  while (done < size && tookWrite(::write(STDOUT_FILENO, data + done, size - done), done)) {
  }
  return done;
}

}  // namespace

bool finishWriteOut(ssize_t first, std::size_t size) {
  std::size_t done = 0;
  return tookWrite(first, done) && writeAll(buffer.bytes, size, done) == size;
}

std::size_t putBeyondRoom(const char* data, std::size_t size) {
  if (!writeOut()) return 0;
  if (size >= kSize) return writeAll(data, size);
  std::memcpy(buffer.bytes, data, size);
  buffer.used = size;
  return size;
}

}  // namespace stdoutbuf
