#include "output/output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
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

TEST(Output, PipeReaderThatStopsEarlyKeepsWhatItRead) {
  ChildResult r = runInChild(
      [] {
        installFatalHandlers();
        try {
          // More than a pipe holds, so that the writes outlast the reader.
          for (int i = 0; i < 100000; ++i) writeLine({"first"});
          writePiece("x");
        } catch (const Error& e) {
          writeReport(e);
          return 1;
        }
        return 0;
      },
      {.pipeReadLimit = 3});
  EXPECT_EQ(r.out, "fir");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(lastLine(r.err), "Error: unhandled exception: errno: 32 `Broken pipe` [IOError]");
}

}  // namespace
