#include "output/output.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/call_trace.h"
#include "report/error.h"

namespace {

// errno of the last stdout failure that line output ignored, reported by the
// next piece output when the stream still carries the error flag.
int ignoredErrno = 0;

[[noreturn]] void raiseStreamError(int err) {
  std::clearerr(stdout);
  std::string message = "errno: ";
  message += std::string_view(Decimal(err));
  message += " `";
  message += std::strerror(err);
  message += '`';
  throw IOError(std::move(message));
}

// Puts bytes into stdout's buffer. When the buffer has room, they are copied
// straight in, as putc_unlocked does; otherwise (a full buffer, or a line- or
// unbuffered stream, whose buffer never shows room) stdio takes them.
inline std::size_t put(const char* data, std::size_t size) {
  if (static_cast<std::size_t>(stdout->_IO_write_end - stdout->_IO_write_ptr) >= size) [[likely]] {
    if (size == 0) return 0;  // an empty view may have no storage at all
    std::memcpy(stdout->_IO_write_ptr, data, size);
    stdout->_IO_write_ptr += size;
    return size;
  }
  return fwrite_unlocked(data, 1, size, stdout);
}

}  // namespace

void writeLine(std::initializer_list<std::string_view> pieces) {
  TRACE_PROC();
  flockfile(stdout);
  int callersErrno = errno;
  errno = 0;
  for (std::string_view p : pieces) put(p.data(), p.size());
  fputc_unlocked('\n', stdout);
  fflush_unlocked(stdout);
  // Only a write that failed in this call sets errno: a line that merely finds
  // the error flag of an earlier one keeps that one's errno.
  if (errno != 0 && ferror_unlocked(stdout)) ignoredErrno = errno;
  else errno = callersErrno;
  funlockfile(stdout);
}

void writePiece(std::string_view text) {
  TRACE_PROC();
  std::size_t written = put(text.data(), text.size());
  if (ferror_unlocked(stdout)) [[unlikely]]
    raiseStreamError(written != text.size() && errno != 0 ? errno : ignoredErrno != 0 ? ignoredErrno : errno);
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
  errno = 0;
  if (put(d.digits, d.length) != d.length) [[unlikely]]
    raiseStreamError(errno != 0 ? errno : ignoredErrno);
}
