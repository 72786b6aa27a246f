// Fatal endings that bypass the error path: signals and memory exhaustion.
#pragma once

// Ignores SIGPIPE (a closed pipe becomes a write failure); on SIGINT, SIGSEGV,
// SIGABRT, SIGFPE and SIGILL writes the live call trace and a line naming the
// signal to standard error, then ends the process by that signal. Runs the
// handlers on an alternate stack so that a stack overflow is reported too.
// Memory exhaustion writes "out of memory" to standard error and exits with
// status 1. Call once at start.
void installFatalHandlers();
