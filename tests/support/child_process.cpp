#include "support/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "output/output.h"

namespace {

std::string readWhole(int fd) {
  std::string data;
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
  return data;
}

int tempFile() {
  char name[] = "/tmp/child-output-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  return fd;
}

ChildResult run(const std::function<void()>& child, const ChildOptions& options) {
  std::fflush(stdout);
  flushOutput();
  std::fflush(stderr);
  int outFd = tempFile();
  int errFd = tempFile();
  int pipeFds[2] = {-1, -1};
  if (options.pipeReadLimit >= 0 && pipe(pipeFds) != 0) std::abort();

  pid_t pid = fork();
  if (pid == 0) {
    if (options.pipeReadLimit >= 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
    } else if (!options.stdoutPath.empty()) {
      int fd = open(options.stdoutPath.c_str(), O_WRONLY);
      dup2(fd, STDOUT_FILENO);
      close(fd);
    } else {
      dup2(outFd, STDOUT_FILENO);
    }
    dup2(errFd, STDERR_FILENO);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    if (devNull != STDIN_FILENO) close(devNull);
    // Last, so that no descriptor opened here takes the closed one's number.
    if (options.closeStdout) close(STDOUT_FILENO);
    if (options.memoryLimitBytes != 0) {
      rlimit limit{options.memoryLimitBytes, options.memoryLimitBytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    child();
    _exit(127);
  }

  if (options.pipeReadLimit >= 0) {
    close(pipeFds[1]);
    std::string taken;
    char buf[4096];
    while (static_cast<int>(taken.size()) < options.pipeReadLimit) {
      std::size_t want = std::min<std::size_t>(sizeof buf, options.pipeReadLimit - taken.size());
      ssize_t n = read(pipeFds[0], buf, want);
      if (n <= 0) break;
      taken.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    if (write(outFd, taken.data(), taken.size()) < 0) std::abort();
  }

  int status = 0;
  waitpid(pid, &status, 0);
  ChildResult result;
  result.out = readWhole(outFd);
  result.err = readWhole(errFd);
  close(outFd);
  close(errFd);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace

ChildResult runInChild(const std::function<int()>& body, const ChildOptions& options) {
  return run(
      [&] {
        // A program's redirected stdout is fully buffered; the test runner's may not be.
        setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        int status = body();
        flushOutput();  // as the run does at its end
        std::exit(status);
      },
      options);
}

ChildResult runProgram(const std::vector<std::string>& argv, const ChildOptions& options) {
  return run(
      [&] {
        for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
        for (const std::string& kv : options.env) putenv(const_cast<char*>(kv.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
      },
      options);
}
