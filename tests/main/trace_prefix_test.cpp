/*
 * Checks the prefix that starts a trace line: four blanks for each depth plus four more, the depth
 * number, and the tag of the calling step. Output is captured from a child process.
 */
#include "main/trace_prefix.h"

#include <gtest/gtest.h>

#include <string>

#include "output/output.h"
#include "support/child_process.h"
#include "support/report_match.h"
#include "support/reported_run.h"

namespace {

TEST(TracePrefix, IndentationDepthAndTag) {
  ChildResult r = runInChild([] {
    dbg_ml(0);
    dbg_dl(0);
    dbg_al(0);
    dbg_ml(1);
    dbg_al(10);
    dbg_dl(-3);
    return 0;
  });
  // Depth 10 gives 4 * 11 = 44 blanks; depth -3 gives none, though its number is still printed.
  EXPECT_EQ(r.out, "    0[main_loop]    0[do_loop]    0[array_loop]        1[main_loop]" + std::string(44, ' ') +
                       "10[array_loop]-3[do_loop]");
}

TEST(TracePrefix, LengthsByDepth) {
  for (int depth : {0, 1, 2, 9, 10}) {
    ChildResult r = runInChild([&] {
      dbg_ml(depth);
      return 0;
    });
    std::size_t digits = depth >= 10 ? 2 : 1;
    // The 11 is the length of "[main_loop]", so depth 10 gives 44 + 2 + 11 = 57.
    EXPECT_EQ(r.out.size(), 4u * (depth + 1) + digits + 11) << depth;
  }
}

// A failure that line output left on the stream is reported by the first blank piece; nothing
// of that prefix is written.
TEST(TracePrefix, FailedStreamStopsAtTheFirstPiece) {
  ChildOptions closed;
  closed.closeStdout = true;
  ChildResult r = runReported(
      [] {
        writeLine({"x"});
        dbg_al(2);
      },
      closed);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(isReport(r.err, {"dbg_al", "writePiece"}, errorLine("errno: 9 `Bad file descriptor`", "IOError")));
}

}  // namespace
