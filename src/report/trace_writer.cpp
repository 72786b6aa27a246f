/*
 * Turns call-trace frames into text lines, for a file descriptor or for a string. Both routes
 * format one frame at a time in a 1024-byte stack array; the descriptor route gathers lines in a
 * second array to save calls of write(2).
 */
#include "report/trace_writer.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace calltrace {
namespace {

// Formats one frame line into buf (at least 64 bytes longer than the names);
// returns its length. Long names are cut to fit the buffer.
std::size_t formatFrame(const Frame& f, char* buf, std::size_t cap) {
  std::size_t n = 0;
  // Keeps n <= cap, so cap - n cannot wrap; once the buffer is full, later pieces add nothing.
  auto put = [&](const char* s, std::size_t len) {
    if (len > cap - n) len = cap - n;
    std::memcpy(buf + n, s, len);
    n += len;
  };
  put(f.file, std::strlen(f.file));
  put("(", 1);
  char digits[16];
  int d = 0;
  unsigned v = f.line < 0 ? 0u : static_cast<unsigned>(f.line);
  // Runs once even for 0, so a negative line prints as "0"; 120 yields '0', '2', '1', which rev
  // turns round.
  do {
    digits[d++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  char rev[16];
  for (int i = 0; i < d; ++i) rev[i] = digits[d - 1 - i];
  put(rev, static_cast<std::size_t>(d));
  put(") ", 2);
  put(f.proc, std::strlen(f.proc));
  put("\n", 1);
  return n;
}

}  // namespace

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void writeFrames(int fd, const Frame* const volatile* frames, int count) {
  char buf[4096];
  std::size_t used = 0;
  for (int i = 0; i < count; ++i) {
    char line[1024];
    std::size_t n = formatFrame(*frames[i], line, sizeof line);
    // With used 4000 and n 100, the 4000 bytes go out first; a line has at most 1024 bytes, so it
    // fits the emptied buffer.
    if (used + n > sizeof buf) {
      writeAll(fd, buf, used);
      used = 0;
    }
    std::memcpy(buf + used, line, n);
    used += n;
  }
  writeAll(fd, buf, used);
}

void appendFrames(std::string& out, const Frame* const* frames, int count) {
  for (int i = 0; i < count; ++i) {
    char line[1024];
    out.append(line, formatFrame(*frames[i], line, sizeof line));
  }
}

}  // namespace calltrace
