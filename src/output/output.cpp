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

}  // namespace

Decimal::Decimal(std::int64_t value) {
  length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

void writeLine(std::initializer_list<std::string_view> pieces) {
  TRACE_PROC();
  flockfile(stdout);
  for (std::string_view p : pieces) fwrite_unlocked(p.data(), 1, p.size(), stdout);
  fputc_unlocked('\n', stdout);
  fflush_unlocked(stdout);
  if (ferror_unlocked(stdout)) ignoredErrno = errno;
  funlockfile(stdout);
}

void writePiece(std::string_view text) {
  TRACE_PROC();
  errno = 0;
  std::size_t written = fwrite_unlocked(text.data(), 1, text.size(), stdout);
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
  if (fwrite_unlocked(d.digits, 1, d.length, stdout) != d.length) [[unlikely]]
    raiseStreamError(errno != 0 ? errno : ignoredErrno);
}
