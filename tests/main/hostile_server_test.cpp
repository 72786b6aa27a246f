// Whole runs against a server that sends what a well-behaved one never would.
#include <gtest/gtest.h>

#include "http/client.h"
#include "support/replies.h"
#include "support/report_match.h"
#include "support/sanitizer.h"
#include "support/served_run.h"
#include "support/test_ca_env.h"
#include "support/tls_server.h"

namespace {

using namespace std::string_literals;
using Then = ServerReply::Then;

const std::string kPage =
    "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
    "<script type=\"application/json\">{\"a\": 1, \"b\": [true, null]}</script></body></html>";

std::string httpError(const std::string& message) { return errorLine(message, "HttpRequestError"); }

std::string redirect(const std::string& location, const std::string& body) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

TEST(HostileServer, ABrokenResponseEndsTheRunWithTheClientsReport) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::string message;
    bool closeNotify;  // the client's close_notify reached the server
  } cases[] = {
      {"body shorter than declared, then closed",
       {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + kPage, Then::Close},
       "transfer closed with " + std::to_string(1000 - kPage.size()) + " bytes remaining to read",
       false},
      {"chunk size not hexadecimal",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + kPage + "\r\n0\r\n\r\n"},
       "Illegal or missing hexadecimal sequence in chunked-encoding",
       true},
      {"status line not HTTP",
       {"ICY 200 OK\r\nContent-Length: 2\r\n\r\nhi"},
       "Received HTTP/0.9 when not allowed",
       true},
      // libcurl alone would take this for a header line and the response for a 200.
      {"status line in lower case",
       {"http/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nhi"},
       "response status line is not HTTP",
       true},
      {"status line in lower case after an interim response",
       {"HTTP/1.1 100 Continue\r\n\r\nhttp/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nhi"},
       "response status line is not HTTP",
       true},
      {"header line of 1 MB",
       {"HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n" + okReply(kPage).substr(17)},
       "response header line too long",
       true},
      {"trailer line of 1 MB",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX-Big: " + std::string(1 << 20, 'a') +
        "\r\n\r\n"},
       "response trailer line too long",
       true},
      // libcurl alone would frame the body by the last one.
      {"differing Content-Length headers",
       {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length:  " + std::to_string(kPage.size()) + "\r\n\r\n" +
        kPage},
       "response with differing Content-Length headers",
       true},
      {"redirect to a local file",
       {redirect("file:///etc/passwd", kPage)},
       "Protocol \"file\" not supported or disabled in libcurl",
       true},
      // libcurl alone would read to the close and take the page.
      {"Content-Length beyond any length, then closed",
       {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n" + kPage, Then::Close},
       "response with an invalid Content-Length header",
       false},
      // libcurl alone would take what follows the 101 as the page.
      {"unsolicited switch of protocols",
       {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n" + kPage, Then::Close},
       "101 Switching Protocols",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {c.reply}});
    ChildResult result = runListingInChild(server.url(kListingPath));
    server.finish();
    EXPECT_EQ(result.out, urlLines(server.url(kListingPath)));
    EXPECT_TRUE(isReport(result.err, {"runListing", "guardedPart", "get"}, httpError(c.message)));
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_TRUE(server.connections()[0].handshakeDone);
    EXPECT_EQ(server.connections()[0].closeNotify, c.closeNotify);
  }
}

// Runs that end as if the server had sent kPage plainly, on connections that
// each end with the client's close_notify.
TEST(HostileServer, RunsThatTakeThePageAsFramed) {
  TlsServer plain({testPki().localhost, {{okReply(kPage)}}});
  ChildResult plainRun = runListingInChild(plain.url(kListingPath));
  plain.finish();
  ASSERT_EQ(plainRun.exitStatus, 0) << plainRun.err;
  std::string trace = plainRun.out.substr(urlLines(plain.url(kListingPath)).size());

  struct Case {
    const char* name;
    std::vector<ServerReply> replies;
    std::vector<std::size_t> requests;  // requests on each connection
  } cases[] = {
      // HTTP/1.1 frames the body by its declared length: what follows is not
      // part of the page, and the connection is not used again.
      {"the same Content-Length twice",
       {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPage.size()) + "\r\n" + okReply(kPage).substr(17)}},
       {1}},
      {"body larger than declared", {{okReply(kPage) + "<p>more</p>HTTP/1.1 200 OK\r\n\r\n"}}, {1}},
      // Bytes after a redirect's body are not the answer to the next request:
      // that goes on a new connection.
      {"response after a redirect's body",
       {{redirect("/next", "moved") + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfalse"}, {okReply(kPage)}},
       {1, 1}},
      // Five redirects are followed; the sixth response is final although it
      // redirects again, and its body is the page.
      {"redirect loop", std::vector<ServerReply>(7, ServerReply{redirect("/loop", kPage)}), {6}},
      // The user information is dropped; the connection serves both requests.
      {"redirect with credentials", {{redirect("https://user:pw@localhost:{PORT}/x", "moved")}, {okReply(kPage)}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, c.replies});
    ChildResult result = runListingInChild(server.url(kListingPath));
    server.finish();
    EXPECT_EQ(result.out, urlLines(server.url(kListingPath)) + trace);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    std::vector<std::size_t> requests;
    for (const ServerConnection& connection : server.connections()) {
      requests.push_back(connection.requests.size());
      EXPECT_TRUE(connection.closeNotify);
    }
    EXPECT_EQ(requests, c.requests);
  }
}

ServerReply endlessChunkedBody() {
  return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", Then::KeepOpen,
          "10000\r\n" + std::string(1 << 16, 'x') + "\r\n"};
}

TEST(HostileServer, AnEndlessChunkedBodyEndsWithOutOfMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's allocator ignores the memory limit";
  TlsServer server({testPki().localhost, {endlessChunkedBody()}});
  ChildResult result = runListingInChild(server.url(kListingPath), {.memoryLimitBytes = std::size_t{1} << 30});
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kListingPath)));
  EXPECT_EQ(result.err, "out of memory\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.signal, 0);
}

// Without the program's out-of-memory handler the failed allocation comes
// back from get() as std::bad_alloc, never thrown through libcurl.
TEST(HostileServer, AnEndlessBodyWithoutTheHandlerRaisesBadAllocFromGet) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's allocator ignores the memory limit";
  TlsServer server({testPki().localhost, {endlessChunkedBody()}});
  ChildResult result = runInChild(
      [&] {
        auto env = trustTestCa();
        http::Client client = http::createClient({});
        try {
          http::get(client, server.url());
        } catch (const std::bad_alloc&) {
          return 3;
        }
        return 0;
      },
      {.memoryLimitBytes = std::size_t{1} << 30});
  server.finish();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 3);
}

}  // namespace
