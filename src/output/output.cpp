/*
 * Feeds line output and piece output into one shared buffer, so their text keeps the order of the
 * calls. Line output ignores what put returns; writePiece tests the buffer's failed flag after its
 * own put, so it also raises for a failure that an earlier line left.
 */
#include "output/output.h"

#include <cstring>
#include <string>

#include "report/call_trace.h"
#include "report/error.h"
#include "stdout/buffer.h"

namespace {

using stdoutbuf::buffer;
using stdoutbuf::put;

[[noreturn]] void raiseWriteError() {
  // Cleared before the throw, so that one failure raises once and later pieces can be written.
  buffer.failed = false;
  std::string message = "errno: ";
  message += std::string_view(Decimal(buffer.failedErrno));
  message += " `";
  message += std::strerror(buffer.failedErrno);
  message += '`';
  throw IOError(std::move(message));
}

}  // namespace

void beginLine() {
  TRACE_PROC();
  lineoutput::lock.lock();
}

void appendToLine(std::string_view part) {
  TRACE_PROC();
  put(part.data(), part.size());
}

void endLine() {
  TRACE_PROC();
  lineoutput::finish();
  lineoutput::lock.unlock();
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
  // False also covers a pending failure, which the loop's first writePiece then raises.
  if (putPiecesInRoom(texts)) return;
  for (std::string_view t : texts) writePiece(t);
}

void writePieceInt(std::int64_t value) {
  TRACE_PROC();
  Decimal d(value);
  // Only the count is tested, so an earlier line's failure stays pending here.
  if (put(d.digits, d.length) != d.length) [[unlikely]]
    raiseWriteError();
}
