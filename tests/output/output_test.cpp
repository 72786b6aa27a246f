#include "output/output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "report/error.h"
#include "report/fatal.h"
#include "support/child_process.h"

namespace {

// Writes a line and then pieces; an IOError is reported as the driver would.
int linesThenPieces() {
  installFatalHandlers();
  try {
    writeLine({"line ", "one"});
    writePiece("piece");
    writePieceInt(-42);
    writePieces({" a", " b"});
    writeLine({"count ", Decimal(7)});
    writeLine({});
  } catch (const Error& e) {
    writeReport(e);
    return 1;
  }
  return 0;
}

std::string lastLine(const std::string& text) {
  std::size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(Output, LinesAndPiecesInCallOrder) {
  ChildResult r = runInChild(linesThenPieces);
  EXPECT_EQ(r.out, "line one\npiece-42 a bcount 7\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(Output, WriteFailuresReachTheNextPiece) {
  struct Case {
    const char* name;
    ChildOptions options;
    std::string message;
  } cases[] = {
      {"full device", {.stdoutPath = "/dev/full"}, "errno: 28 `No space left on device`"},
      {"closed stdout", {.closeStdout = true}, "errno: 9 `Bad file descriptor`"},
      {"closed pipe", {.pipeReadLimit = 0}, "errno: 32 `Broken pipe`"},
  };
  for (const Case& c : cases) {
    ChildResult r = runInChild(linesThenPieces, c.options);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(lastLine(r.err), "Error: unhandled exception: " + c.message + " [IOError]") << c.name;
  }
}

// Once a line has failed, a later line that finds only the stream's error flag
// leaves the failed write's errno for the next piece, whatever errno holds
// meanwhile; here the closed descriptor's number is even reused in between.
TEST(Output, TheNextPieceReportsTheErrnoOfTheWriteThatFailed) {
  ChildResult r = runInChild(
      [] {
        installFatalHandlers();
        try {
          writeLine({"fails"});
          if (open("/dev/null", O_WRONLY) != STDOUT_FILENO) return 2;
          errno = EAGAIN;
          writeLine({"written"});
          writePiece("x");
        } catch (const Error& e) {
          writeReport(e);
          return 1;
        }
        return 0;
      },
      {.closeStdout = true});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(lastLine(r.err), "Error: unhandled exception: errno: 9 `Bad file descriptor` [IOError]");
}

// The reader takes three bytes and closes the pipe: a write that the pipe
// took only in part fails when the rest is written.
TEST(Output, PipeReaderThatStopsEarlyKeepsWhatItRead) {
  struct Case {
    const char* name;
    int (*body)();
  } cases[] = {
      {"lines",
       [] {
         // More than a pipe holds, so that the writes outlast the reader.
         for (int i = 0; i < 100000; ++i) writeLine({"first"});
         writePiece("x");
         return 0;
       }},
      {"one piece larger than the pipe",
       [] {
         writePiece("first" + std::string(1 << 20, 'x'));
         return 0;
       }},
  };
  for (const Case& c : cases) {
    ChildResult r = runInChild(
        [&] {
          installFatalHandlers();
          try {
            return c.body();
          } catch (const Error& e) {
            writeReport(e);
            return 1;
          }
        },
        {.pipeReadLimit = 3});
    EXPECT_EQ(r.out, "fir") << c.name;
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(lastLine(r.err), "Error: unhandled exception: errno: 32 `Broken pipe` [IOError]") << c.name;
  }
}

// Pieces that fill the buffer exactly, cross its end, or are larger than it
// come out in call order, with the lines after them and the pieces that no
// line followed.
TEST(Output, PiecesAroundTheBufferSizeKeepTheirOrder) {
  const std::size_t sizes[] = {65535, 1, 65536, 2, 65537, 3, 200000, 65530, 10};
  std::string expected;
  ChildResult r = runInChild([&] {
    char fill = 'a';
    for (std::size_t size : sizes) {
      writePiece(std::string(size, fill++));
      if (size == 3) writeLine({"line"});
    }
    return 0;
  });
  char fill = 'a';
  for (std::size_t size : sizes) {
    expected += std::string(size, fill++);
    if (size == 3) expected += "line\n";
  }
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// Writes into a pipe interrupted by a signal again and again, whose handler
// does not restart them: each interrupted write returns what it wrote so far,
// or fails with EINTR when it wrote nothing, and output goes on with the rest.
TEST(Output, InterruptedWritesAreResumed) {
  const std::string big(8 << 20, 'p');
  ChildResult r = runInChild(
      [&] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        itimerval every{{0, 200}, {0, 200}};
        setitimer(ITIMER_REAL, &every, nullptr);
        try {
          writePiece(big);
          for (int i = 0; i < 20000; ++i) writeLine({"line ", Decimal(i)});
        } catch (const Error& e) {
          writeReport(e);
          return 1;
        }
        itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        return 0;
      },
      {.pipeReadLimit = 1 << 30});
  std::string expected = big;
  for (int i = 0; i < 20000; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes instead of " << expected.size();
}

}  // namespace
