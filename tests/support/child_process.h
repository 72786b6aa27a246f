// Runs code in a forked child with its standard output and error captured,
// so that tests see the bytes, the exit status or the ending signal exactly as
// a user of the program would.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ChildOptions {
  std::size_t memoryLimitBytes = 0;  // RLIMIT_AS in the child; 0: none
  bool closeStdout = false;          // fd 1 closed before the body runs
  std::string stdoutPath;            // write stdout to this file (e.g. /dev/full) instead of capturing it
  int pipeReadLimit = -1;            // >= 0: stdout is a pipe whose reader takes this many bytes, then closes
  std::vector<std::pair<std::string, std::string>> env;  // set in the child, after unsetEnv
  std::vector<std::string> unsetEnv;                     // removed in the child
  bool threadsFail = false;                              // in the child, starting a thread fails with EAGAIN
};

struct ChildResult {
  std::string out;      // captured standard output
  std::string err;      // captured standard error
  int exitStatus = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;       // the ending signal, or 0
};

// Forks; the child runs body() with stdout fully buffered like a program's
// redirected output, writes out the output layer's buffer, then exit()s with
// body's result.
ChildResult runInChild(const std::function<int()>& body, const ChildOptions& options = {});

// Runs a program (argv[0] is its path) the same way.
ChildResult runProgram(const std::vector<std::string>& argv, const ChildOptions& options = {});
