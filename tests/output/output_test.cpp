#include "output/output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/report_match.h"
#include "support/reported_run.h"

namespace {

// Writes a line and then pieces.
void linesThenPieces() {
  writeLine({"line ", "one"});
  beginLine();
  appendToLine("in ");
  appendToLine("parts");
  endLine();
  writePiece("piece");
  writePieceInt(-42);
  writePieces({" a", " b"});
  writeLine({"count ", Decimal(7)});
  writeLine({});
}

TEST(Output, LinesAndPiecesInCallOrder) {
  ChildResult r = runReported(linesThenPieces);
  EXPECT_EQ(r.out, "line one\nin parts\npiece-42 a bcount 7\n\n");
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
    ChildResult r = runReported(linesThenPieces, c.options);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_TRUE(isReport(r.err, {"writePiece"}, errorLine(c.message, "IOError"))) << c.name;
  }
}

// A line in parts, also one longer than the buffer, goes out as the line of
// its pieces would, and fails as it would.
TEST(Output, ALineInPartsIsTheLineOfItsPieces) {
  static const std::string big(100000, 'x');
  auto inParts = [] {
    writePiece("open ");
    beginLine();
    for (std::string_view part : {std::string_view("a"), std::string_view(big), std::string_view("b")})
      appendToLine(part);
    endLine();
    writePiece("after");
  };
  auto asLine = [] {
    writePiece("open ");
    writeLine({"a", big, "b"});
    writePiece("after");
  };
  for (const ChildOptions& options : {ChildOptions{}, ChildOptions{.stdoutPath = "/dev/full"}}) {
    ChildResult parts = runReported(inParts, options);
    ChildResult line = runReported(asLine, options);
    EXPECT_EQ(parts.out, line.out);
    EXPECT_EQ(parts.err, line.err);
    EXPECT_EQ(parts.exitStatus, line.exitStatus);
  }
  EXPECT_EQ(runReported(inParts).out, "open a" + big + "b\nafter");
}

// Once a line has failed, a later line that finds only the stream's error flag
// leaves the failed write's errno for the next piece, whatever errno holds
// meanwhile; here the closed descriptor's number is even reused in between.
TEST(Output, TheNextPieceReportsTheErrnoOfTheWriteThatFailed) {
  ChildResult r = runReported(
      [] {
        writeLine({"fails"});
        if (open("/dev/null", O_WRONLY) != STDOUT_FILENO) std::_Exit(2);
        errno = EAGAIN;
        writeLine({"written"});
        writePiece("x");
      },
      {.closeStdout = true});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"writePiece"}, errorLine("errno: 9 `Bad file descriptor`", "IOError")));
}

// The reader takes three bytes and closes the pipe: a write that the pipe
// took only in part fails when the rest is written.
TEST(Output, PipeReaderThatStopsEarlyKeepsWhatItRead) {
  struct Case {
    const char* name;
    void (*body)();
  } cases[] = {
      {"lines",
       [] {
         // More than a pipe holds, so that the writes outlast the reader.
         for (int i = 0; i < 100000; ++i) writeLine({"first"});
         writePiece("x");
       }},
      {"one piece larger than the pipe", [] { writePiece("first" + std::string(1 << 20, 'x')); }},
  };
  for (const Case& c : cases) {
    ChildResult r = runReported(c.body, {.pipeReadLimit = 3});
    EXPECT_EQ(r.out, "fir") << c.name;
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_TRUE(isReport(r.err, {"writePiece"}, errorLine("errno: 32 `Broken pipe`", "IOError"))) << c.name;
  }
}

// A file that may grow only to 50000 bytes takes the second line's write in
// part; writing the rest then fails, and the next piece reports that.
TEST(Output, ALineWrittenInPartFailsOnTheRest) {
  const std::string path = testing::TempDir() + "output_in_part";
  const std::string line(40005, 'x');
  std::ofstream(path, std::ios::trunc).close();
  ChildResult r = runReported(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{50000, 50000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        for (int i = 0; i < 3; ++i) writeLine({line});
        writePiece("x");
      },
      {.stdoutPath = path});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"writePiece"}, errorLine("errno: 27 `File too large`", "IOError")));
  std::ifstream file(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, (line + "\n" + line).substr(0, 50000));
  std::remove(path.c_str());
}

}  // namespace
