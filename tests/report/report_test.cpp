/*
 * Drives error reporting along two routes: a thrown Error is caught and turned into text in this
 * process, while fatal ends run in a child so that the test outlives them. Each child installs the
 * fatal handlers before it brings on its own end. The depth stop and memory exhaustion must
 * deliver pending output and exit with 1, whereas a signal drops that output and remains the cause
 * of death.
 */
#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "output/output.h"
#include "report/call_trace.h"
#include "report/error.h"
#include "report/fatal.h"
#include "support/child_process.h"
#include "support/sanitizer.h"

namespace {

int innerLine = 0;
int outerLine = 0;

void inner() {
  TRACE_PROC();
  // The trace names the line of TRACE_PROC, one above this, not the line of the throw.
  innerLine = __LINE__ - 1;
  throw IndexError("index out of bounds, the container is empty");
}

void outer() {
  TRACE_PROC();
  outerLine = __LINE__ - 1;
  inner();
}

TEST(Report, TraceOutermostFirstThenMessageAndType) {
  try {
    outer();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(reportText(e), "tests/report/report_test.cpp(" + std::to_string(outerLine) + ") outer\n" +
                                 "tests/report/report_test.cpp(" + std::to_string(innerLine) + ") inner\n" +
                                 "Error: unhandled exception: index out of bounds, the container is empty "
                                 "[IndexDefect]\n");
  }
  // Unwinding has popped both frames, so the text above had to come from a trace saved earlier,
  // not from the live stack.
  EXPECT_EQ(calltrace::stack.depth, 0);
}

// Never set: keeps the compiler from proving the recursions endless.
volatile bool stopRecursion = false;

constexpr int kRecurseLine = __LINE__ + 2;
void recurse(int n) {
  TRACE_PROC();
  if (stopRecursion) return;
  recurse(n + 1);
}

TEST(Report, CallDepthStopFlushesOutputAndExits) {
  ChildResult r = runInChild([] {
    installFatalHandlers();
    writePiece("held back");
    recurse(0);
    return 0;
  });
  EXPECT_EQ(r.out, "held back");
  EXPECT_EQ(r.exitStatus, 1);
  std::string frame = "tests/report/report_test.cpp(" + std::to_string(kRecurseLine) + ") recurse\n";
  std::string expected;
  // Every level reports the same TRACE_PROC line, so one frame text repeats; the 2000 in the
  // message is a literal and must follow kDepthLimit.
  for (int i = 0; i < calltrace::kDepthLimit; ++i) expected += frame;
  expected += "Error: call-depth limit of 2000 calls reached\n";
  EXPECT_EQ(r.err, expected);
}

constexpr int kRaiseSignalLine = __LINE__ + 2;
void raiseSignal(int sig) {
  TRACE_PROC();
  std::raise(sig);
}

TEST(Report, SignalsWriteTheLiveTraceAndEndByTheSignal) {
  const std::pair<int, const char*> cases[] = {
      {SIGINT, "SIGINT"}, {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}};
  for (auto [sig, name] : cases) {
    ChildResult r = runInChild([sig] {
      installFatalHandlers();
      writePiece("lost");
      raiseSignal(sig);
      return 0;
    });
    EXPECT_EQ(r.signal, sig) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err, "tests/report/report_test.cpp(" + std::to_string(kRaiseSignalLine) + ") raiseSignal\n" +
                         "Error: received signal " + name + "\n")
        << name;
  }
}

// Recursion without trace frames, so that the stack itself overflows.
int overflow(int n) {
  // The volatile array keeps 256 bytes in each frame, and the addition after the call keeps the
  // recursion from becoming a loop.
  volatile char pad[256];
  pad[0] = static_cast<char>(n);
  if (stopRecursion) return 0;
  return overflow(n + 1) + pad[0];
}

TEST(Report, StackOverflowIsReportedOnTheAlternateStack) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer handles stack overflows itself";
  ChildResult r = runInChild([] {
    installFatalHandlers();
    return overflow(0);
  });
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(r.err, "Error: received signal SIGSEGV\n");
}

TEST(Report, MemoryExhaustionEndsWithOutOfMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit";
  ChildResult r = runInChild(
      [] {
        installFatalHandlers();
        writePiece("kept");
        std::vector<std::vector<char>> blocks;
        // Blocks of 16 MiB hit the 512 MiB limit before a 33rd fits, so only a failed allocation
        // ends the loop.
        for (;;) blocks.emplace_back(16 << 20, 'x');
        return 0;
      },
      {.memoryLimitBytes = 512u << 20});
  EXPECT_EQ(r.out, "kept");
  EXPECT_EQ(r.err, "out of memory\n");
  EXPECT_EQ(r.exitStatus, 1);
}

}  // namespace
