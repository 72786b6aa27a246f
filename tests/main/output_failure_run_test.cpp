// Whole runs whose standard output fails: the walk's first piece output
// reports the failure, the client is closed, exit status 1.
#include <gtest/gtest.h>

#include "support/replies.h"
#include "support/report_match.h"
#include "support/served_run.h"
#include "support/test_ca_env.h"
#include "support/tls_server.h"

namespace {

// Where the failure is reported: the walk's first piece output.
const std::vector<std::string> kWalkOutput = {"runListing", "guardedPart", "jsonStage", "main_loop", "writePiece"};

// A page whose JSON document makes the walk write far more than a pipe holds
// (64 KiB), so that a reader that stops early makes a later write fail.
std::string page() {
  std::string json = "{";
  for (int i = 0; i < 5000; ++i) json += (i > 0 ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
  json += "}";
  return "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
         "<script type=\"application/json\">" +
         json + "</script></body></html>";
}

struct Served {
  ChildResult result;        // its standard output with the server's URL written as "{URL}"
  std::size_t outBytes = 0;  // as received
  bool closeNotify = false;
};

Served runWith(const ChildOptions& options) {
  TlsServer server({testPki().localhost, {{okReply(page())}}});
  Served served;
  served.result = runListingInChild(server.url(kListingPath), options);
  server.finish();
  served.outBytes = served.result.out.size();
  std::string url = server.url(kListingPath);
  if (std::size_t at = served.result.out.find(url); at != std::string::npos)
    served.result.out.replace(at, url.size(), "{URL}");
  served.closeNotify = server.connections().size() == 1 && server.connections()[0].closeNotify;
  return served;
}

TEST(OutputFailureRun, EndsWithThePieceOutputErrorAndClosesTheConnection) {
  Served complete = runWith({});
  ASSERT_EQ(complete.result.exitStatus, 0) << complete.result.err;
  ASSERT_GT(complete.result.out.size(), 100000u);

  struct Case {
    const char* name;
    ChildOptions options;
    std::size_t outBytes;  // a prefix of the complete run's output
    std::string error;
  } cases[] = {
      {"standard output closed", {.closeStdout = true}, 0, "errno: 9 `Bad file descriptor`"},
      {"full disk", {.stdoutPath = "/dev/full"}, 0, "errno: 28 `No space left on device`"},
      {"reader exits after 100 bytes", {.pipeReadLimit = 100}, 100, "errno: 32 `Broken pipe`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Served served = runWith(c.options);
    EXPECT_EQ(served.outBytes, c.outBytes);
    EXPECT_TRUE(complete.result.out.starts_with(served.result.out)) << served.result.out;
    EXPECT_TRUE(isReport(served.result.err, kWalkOutput, errorLine(c.error, "IOError")));
    EXPECT_EQ(served.result.exitStatus, 1);
    EXPECT_EQ(served.result.signal, 0);
    EXPECT_TRUE(served.closeNotify);
  }
}

// The program started with standard output closed: its own first output
// fails, and every later one, also once libcurl has opened its sockets. On a
// page whose extraction trace (about 40 bytes a div) outgrows a socket's buffer
// a write into a socket of libcurl's would show.
TEST(OutputFailureRun, StartedWithStandardOutputClosed) {
  std::string divs;
  for (int i = 0; i < 10000; ++i) divs += "<div class=\"other\"></div>";
  const std::string script = "<script type=\"application/json\">{\"a\":1}</script>";
  struct Case {
    const char* name;
    std::string page;
  } cases[] = {
      {"small page", "<html><body>" + script + "</body></html>"},
      {"extraction trace of 400 kB", "<html><body>" + divs + script + "</body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {{okReply(c.page)}}});
    ChildOptions options{.closeStdout = true};
    options.env = testCaEnv();
    ChildResult result = runProgram({DRIVER_BINARY, server.url(kListingPath)}, options);
    server.finish();
    EXPECT_TRUE(isReport(result.err, kWalkOutput, errorLine("errno: 9 `Bad file descriptor`", "IOError")));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.signal, 0);
  }
}

}  // namespace
