/*
 * Forks a child whose stdout and stderr go to temporary files, waits for it to end, and reads the
 * files back together with the exit status or signal. Both public functions hand run a lambda that
 * is meant not to return: one exits with the body's result, the other replaces the process. Files
 * let the child write at length without a reader; the pipe option instead drains a limited amount
 * before the wait.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "output/output.h"

namespace {

// The child inherited this descriptor and shares its file offset, which stands after the last byte
// written, so reading must start with a rewind.
std::string readWhole(int fd) {
  std::string data;
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
  return data;
}

// A seccomp filter under which clone3 is unknown (ENOSYS, so that callers
// fall back to clone) and clone of a thread (CLONE_THREAD) fails with EAGAIN,
// as when no thread can be had: a thread the code under test would start
// shows up as that failure. Other processes are not limited.
void makeThreadsFail() {
  // Jump operands count the instructions to skip, so inserting one means recounting those that
  // pass over it. The architecture comes first because call numbers depend on it. clone3 is
  // refused outright since its flags lie in memory a filter cannot read.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  // An unprivileged process may install a filter only after no_new_privs is set, so the order of
  // the two calls matters.
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    std::abort();
}

// The name is removed at once; the file lives on through its descriptor and disappears when the
// last one is closed.
int tempFile() {
  char name[] = "/tmp/child-output-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  return fd;
}

ChildResult run(const std::function<void()>& child, const ChildOptions& options) {
  // Bytes still buffered at the fork would exist in both processes, and the child would write them
  // into its captured output.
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
    if (options.threadsFail) makeThreadsFail();
    for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    child();
    _exit(127);
  }

  if (options.pipeReadLimit >= 0) {
    // With the parent's write end open, read would never report the end of the child's output.
    close(pipeFds[1]);
    std::string taken;
    char buf[4096];
    while (static_cast<int>(taken.size()) < options.pipeReadLimit) {
      // With a limit of 5000 the first read asks for 4096 bytes and, if it gets them, the next for
      // 904.
      std::size_t want = std::min<std::size_t>(sizeof buf, options.pipeReadLimit - taken.size());
      ssize_t n = read(pipeFds[0], buf, want);
      if (n <= 0) break;
      taken.append(buf, static_cast<std::size_t>(n));
    }
    // From here on, writes by the child fail with SIGPIPE or EPIPE.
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
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // Returns only on failure, which then shows as status 127.
        execv(args[0], args.data());
        _exit(127);
      },
      options);
}
