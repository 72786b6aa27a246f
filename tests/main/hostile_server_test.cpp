// Whole runs against a server that sends what a well-behaved one never would.
#include <gtest/gtest.h>

#include "http/client.h"
#include "main/driver.h"
#include "report/fatal.h"
#include "support/child_process.h"
#include "support/sanitizer.h"
#include "support/test_pki.h"
#include "support/tls_server.h"

namespace {

using namespace std::string_literals;
using Then = ServerReply::Then;

const std::string kPath = "/immobilien/marktplatz/lenzburg/mieten?page=2";
const std::string kPage =
    "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
    "<script type=\"application/json\">{\"a\": 1, \"b\": [true, null]}</script></body></html>";

ChildResult runDriver(const std::string& url, const ChildOptions& options = {}) {
  return runInChild(
      [&] {
        setenv("SSL_CERT_FILE", testPki().caFile.c_str(), 1);
        setenv("SSL_CERT_DIR", "/nonexistent", 1);
        installFatalHandlers();
        return runListing(url, {});
      },
      options);
}

std::string urlLines(const std::string& url) { return "URL:\ngiven url is: " + url + "\n"; }

std::string lastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return "(no final newline) " + text;
  std::size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

std::string httpError(const std::string& message) {
  return "Error: unhandled exception: " + message + " [HttpRequestError]\n";
}

std::string ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string redirect(const std::string& location, const std::string& body) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Standard output of a complete run on kPage served plainly.
std::string plainRunOutput() {
  TlsServer server({testPki().localhost, {{ok(kPage)}}});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return result.out.substr(urlLines(server.url(kPath)).size());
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
       "transfer closed with " + std::to_string(1000 - kPage.size()) + " bytes remaining to read", false},
      {"chunk size not hexadecimal",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + kPage + "\r\n0\r\n\r\n"},
       "Illegal or missing hexadecimal sequence in chunked-encoding", true},
      {"status line not HTTP", {"ICY 200 OK\r\nContent-Length: 2\r\n\r\nhi"},
       "Received HTTP/0.9 when not allowed", true},
      {"header line of 1 MB", {"HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n" + ok(kPage).substr(17)},
       "response header line too long", true},
      {"trailer line of 1 MB",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX-Big: " + std::string(1 << 20, 'a') +
        "\r\n\r\n"},
       "response trailer line too long", true},
      {"redirect to a local file", {redirect("file:///etc/passwd", kPage)},
       "Protocol \"file\" not supported or disabled in libcurl", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {c.reply}});
    ChildResult result = runDriver(server.url(kPath));
    server.finish();
    EXPECT_EQ(result.out, urlLines(server.url(kPath)));
    EXPECT_EQ(lastLine(result.err), httpError(c.message));
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_TRUE(server.connections()[0].handshakeDone);
    EXPECT_EQ(server.connections()[0].closeNotify, c.closeNotify);
  }
}

// HTTP/1.1 frames the body by its declared length: what follows it is not
// part of the page, and the connection is not used again.
TEST(HostileServer, ABodyLargerThanDeclaredIsTakenAtTheDeclaredLength) {
  std::string expected = plainRunOutput();
  TlsServer server({testPki().localhost, {{ok(kPage) + "<p>more</p>HTTP/1.1 200 OK\r\n\r\n"}}});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kPath)) + expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  ASSERT_EQ(server.connections().size(), 1u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

// Bytes after a redirect's declared body must not be read as the answer to
// the next request.
TEST(HostileServer, BytesAfterARedirectsBodyAreNotTakenAsTheNextResponse) {
  std::string expected = plainRunOutput();
  TlsServer server({testPki().localhost,
                    {{redirect("/next", "moved") + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfalse"}, {ok(kPage)}}});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kPath)) + expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  // The first connection is dropped after the redirect; the next request goes on a new one.
  ASSERT_EQ(server.connections().size(), 2u);
  EXPECT_EQ(server.connections()[0].requests.size(), 1u);
  EXPECT_EQ(server.connections()[1].requests.size(), 1u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
  EXPECT_TRUE(server.connections()[1].closeNotify);
}

// Five redirects are followed; the sixth response is final even though it
// redirects again, and its body is the page.
TEST(HostileServer, ARedirectLoopEndsWithTheSixthResponseAsThePage) {
  std::string expected = plainRunOutput();
  std::vector<ServerReply> replies(7, ServerReply{redirect("/loop", kPage)});
  TlsServer server({testPki().localhost, replies});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kPath)) + expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  ASSERT_EQ(server.connections().size(), 1u);
  EXPECT_EQ(server.connections()[0].requests.size(), 6u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

ServerReply endlessChunkedBody() {
  return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", Then::KeepOpen,
          "10000\r\n" + std::string(1 << 16, 'x') + "\r\n"};
}

TEST(HostileServer, AnEndlessChunkedBodyEndsWithOutOfMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's allocator ignores the memory limit";
  TlsServer server({testPki().localhost, {endlessChunkedBody()}});
  ChildResult result = runDriver(server.url(kPath), {.memoryLimitBytes = std::size_t{1} << 30});
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kPath)));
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
        setenv("SSL_CERT_FILE", testPki().caFile.c_str(), 1);
        setenv("SSL_CERT_DIR", "/nonexistent", 1);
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
