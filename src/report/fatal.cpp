/*
 * Decides how the run ends on a fatal signal or when memory runs out. installFatalHandlers ignores
 * SIGPIPE, so a write to a broken pipe fails with EPIPE instead of killing the process, and it
 * routes five signals to onFatalSignal. A failed operator new reaches onOutOfMemory through the
 * new handler; runNewHandler and outOfMemory call the installed handler directly.
 */
#include "report/fatal.h"

#include <unistd.h>
#include <csignal>
#include <cstring>
#include <new>

#include "report/call_trace.h"
#include "report/trace_writer.h"
#include "stdout/buffer.h"

namespace {

// Big enough for the handler and the trace writer's buffers.
alignas(16) char alternateStack[64 * 1024];

const char* signalName(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
  }
}

void onFatalSignal(int sig) {
  // Only async-signal-safe calls: write(2), and raise with the default action
  // restored by SA_RESETHAND.
  calltrace::writeFrames(STDERR_FILENO, calltrace::stack.frames, calltrace::stack.depth);
  static const char kPrefix[] = "Error: received signal ";
  calltrace::writeAll(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
  const char* name = signalName(sig);
  calltrace::writeAll(STDERR_FILENO, name, std::strlen(name));
  calltrace::writeAll(STDERR_FILENO, "\n", 1);
  raise(sig);
}

void onOutOfMemory() {
  static const char kLine[] = "out of memory\n";
  calltrace::writeAll(STDERR_FILENO, kLine, sizeof kLine - 1);
  // Buffered output would be lost in _exit, which flushes nothing.
  flushOutput();
  _exit(1);
}

}  // namespace

void installFatalHandlers() {
  std::signal(SIGPIPE, SIG_IGN);

  stack_t alt{};
  alt.ss_sp = alternateStack;
  alt.ss_size = sizeof alternateStack;
  sigaltstack(&alt, nullptr);

  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  // SA_ONSTACK lets the handler run even when the normal stack has overflowed; SA_NODEFER leaves
  // the signal unblocked, so the raise in the handler takes effect at once.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGSEGV, SIGABRT, SIGFPE, SIGILL}) sigaction(sig, &action, nullptr);

  std::set_new_handler(onOutOfMemory);
}

bool runNewHandler() {
  std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) return false;
  handler();
  return true;
}

void outOfMemory() {
  runNewHandler();
  // Reached only when no handler is installed or the handler returns.
  throw std::bad_alloc();
}
