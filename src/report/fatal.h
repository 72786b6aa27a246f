// Fatal endings that bypass the error path: signals and memory exhaustion.
#pragma once

// Ignores SIGPIPE (a closed pipe becomes a write failure); on SIGINT, SIGSEGV,
// SIGABRT, SIGFPE and SIGILL writes the live call trace and a line naming the
// signal to standard error, then ends the process by that signal. Runs the
// handlers on an alternate stack so that a stack overflow is reported too.
// Memory exhaustion writes "out of memory" to standard error and exits with
// status 1. Call once at start.
void installFatalHandlers();

// Memory ran out outside operator new, where nothing may be thrown (inside a
// C library): runs the new handler as operator new does (the one that
// installFatalHandlers sets ends the process). True when there was one, so
// that the caller tries again.
bool runNewHandler();

// Memory ran out outside operator new: runs the new handler, then throws
// std::bad_alloc.
[[noreturn]] void outOfMemory();
