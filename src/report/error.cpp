/*
 * Copies the trace while an error is being constructed, before unwinding pops the frames, and
 * later formats it with the message.
 */
#include "report/error.h"

#include <unistd.h>

#include "report/trace_writer.h"

Error::Error(const char* typeName_, std::string message_)
    : typeName(typeName_), message(std::move(message_)), trace(calltrace::snapshot()) {}

std::string reportText(const Error& error) {
  std::string text;
  // The frames are static constants, so these pointers stay valid after their calls have ended.
  calltrace::appendFrames(text, error.trace.data(), static_cast<int>(error.trace.size()));
  text += "Error: unhandled exception: ";
  text += error.message;
  text += " [";
  text += error.typeName;
  text += "]\n";
  return text;
}

void writeReport(const Error& error) {
  std::string text = reportText(error);
  calltrace::writeAll(STDERR_FILENO, text.data(), text.size());
}
