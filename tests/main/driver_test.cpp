#include "main/driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "report/fatal.h"
#include "support/child_process.h"
#include "support/test_pki.h"
#include "support/tls_server.h"

namespace {

using Then = ServerReply::Then;
using Env = std::vector<std::pair<std::string, std::string>>;

Env trustTestCa() { return {{"SSL_CERT_FILE", testPki().caFile}, {"SSL_CERT_DIR", "/nonexistent"}}; }

ChildResult runDriver(const std::string& url, const Env& env = trustTestCa(), const http::ClientSettings& settings = {}) {
  return runInChild([&] {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    installFatalHandlers();
    return runListing(url, settings);
  });
}

std::string urlLines(const std::string& url) { return "URL:\ngiven url is: " + url + "\n"; }

// The report: one "file(line) proc" line per call, outermost first, then the
// error line. Compares the procedures of the trace and the error line.
void expectReport(const std::string& err, const std::vector<std::string>& procs, const std::string& message) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Error: unhandled exception: " + message + " [HttpRequestError]");
  EXPECT_EQ(err.back(), '\n');
  lines.pop_back();
  std::vector<std::string> traced;
  for (const std::string& line : lines) {
    std::size_t paren = line.find("(");
    std::size_t blank = line.find(") ");
    EXPECT_TRUE(line.starts_with("src/") && paren != std::string::npos && blank != std::string::npos) << line;
    if (blank != std::string::npos) traced.push_back(line.substr(blank + 2));
  }
  EXPECT_EQ(traced, procs);
}

const std::string kPath = "/immobilien/marktplatz/lenzburg/mieten?page=2";
const std::string kPage =
    "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
    "<script type=\"application/json\">{\"a\": 1}</script></body></html>";

// The header lines of the two built-in descriptors, before the extraction.
const std::string kTestHeader =
    "descriptor 0 content: (name: \"test\", html_tag: \"p\", html_context_tag: \"div\", "
    "html_context_attrs: \"class\", html_context_key: \"css-19re50j\", contains_string: \"\", "
    "aattrs: \"class\", attrs_key: \"css-svet6u\", content: @[], getInline: false)\n";
const std::string kScriptJsonHeader =
    "descriptor 1 content: (name: \"script-json\", html_tag: \"\", html_context_tag: \"script\", "
    "html_context_attrs: \"type\", html_context_key: \"application/json\", contains_string: \"\", "
    "aattrs: \"\", attrs_key: \"\", content: @[], getInline: false)\n";

// The extraction's trace on a page with one "css-19re50j" div and one JSON script.
const std::string kExtractionTrace = "###########\n" + kTestHeader +
                                     "1\n"
                                     "1\n"
                                     "c.attrs[key]: css-19re50j\n"
                                     "context_key_ MATCH\n"
                                     "found key [class] in : <p class=\"css-svet6u\">Wohnung</p>\n"
                                     "value: css-svet6u\n"
                                     "KEY_MATCH\n" +
                                     kScriptJsonHeader +
                                     "1\n"
                                     "1\n"
                                     "c.attrs[key]: application/json\n"
                                     "context_key_ MATCH\n"
                                     "No html_tag specified, return whole context as string\n";

std::string ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(Driver, CompleteRunPrintsTheWholeTraceAndClosesTheConnection) {
  const std::string page =
      "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
      "<script type=\"application/json\">{\"a\": 1, \"b\": {\"c\": [2]}}</script></body></html>";
  TlsServer server({testPki().localhost, {{ok(page)}}});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();

  EXPECT_EQ(result.out,
            urlLines(server.url(kPath)) +
                kExtractionTrace +
                "    0[main_loop]element: (key: \"a\", val: 1) path: H\n"
                "    0[main_loop]element: (key: \"b\", val: {\"c\":[2]}) path: H\n"
                "    0[do_loop]H-b\n"
                "    0[do_loop]childs: \n"
                "    0[do_loop]H-c [JArray] \n"
                "        1[array_loop]Key: \n"
                "        1[array_loop]Array Length1\n"
                "        1[array_loop]        1[array_loop]node : array_node_len: 0 ,subkind: JIntmainkind: JArray\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  ASSERT_EQ(server.connections().size(), 1u);
  EXPECT_EQ(server.connections()[0].requests.size(), 1u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

TEST(Driver, APageWithoutJsonFailsAfterTheWholeExtractionTrace) {
  TlsServer server({testPki().localhost, {{ok("")}}});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();

  EXPECT_EQ(result.out,
            urlLines(server.url(kPath)) +
                "###########\n"
                + kTestHeader +
                "0\n"
                + kScriptJsonHeader +
                "0\n"
                "No html_tag specified, return whole context as string\n");
  EXPECT_TRUE(result.err.ends_with(
      "Error: unhandled exception: index out of bounds, the container is empty [IndexDefect]\n"));
  EXPECT_EQ(result.exitStatus, 1);
  ASSERT_EQ(server.connections().size(), 1u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

TEST(Driver, AJsonTextThatIsNotJsonFailsWithTheReadersMessage) {
  TlsServer server({testPki().localhost, {{ok("<body><script type=\"application/json\">{\"a\": 1};</script></body>")}}});
  ChildResult result = runDriver(server.url(kPath));
  server.finish();

  EXPECT_TRUE(result.out.ends_with("No html_tag specified, return whole context as string\n"));
  EXPECT_TRUE(result.err.ends_with("Error: unhandled exception: input(1, 9) Error: EOF expected [JsonParsingError]\n"))
      << result.err;
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

TEST(Driver, AFailedFetchPrintsTheUrlLinesThenClosesAndReports) {
  struct Case {
    const char* name;
    Identity identity;
    ServerReply reply;
    std::vector<std::string> procs;
    std::string message;
    bool closeNotify;  // the handshake completed and the connection was still open at the close
  } cases[] = {
      {"404", testPki().localhost, {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
       {"runListing", "guardedPart", "get"}, "404 Not Found", true},
      {"500", testPki().localhost, {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
       {"runListing", "guardedPart", "get"}, "500 Internal Server Error", true},
      {"cut short", testPki().localhost, {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n<html>", Then::CloseAbruptly},
       {"runListing", "guardedPart", "get", "performOnce"}, "transfer closed with 44 bytes remaining to read", false},
      {"redirect without Location", testPki().localhost, {"HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\n\r\n"},
       {"runListing", "guardedPart", "get", "redirectTarget"}, "301 Moved Permanently: redirect without a Location",
       true},
      {"untrusted certificate", testPki().untrusted, {ok(kPage)},
       {"runListing", "guardedPart", "get", "performOnce"},
       "SSL certificate problem: unable to get local issuer certificate", false},
      {"certificate for another host", testPki().otherHost, {ok(kPage)},
       {"runListing", "guardedPart", "get", "performOnce"},
       "SSL: no alternative certificate subject name matches target host name 'localhost'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({c.identity, {c.reply}});
    ChildResult result = runDriver(server.url(kPath));
    server.finish();
    EXPECT_EQ(result.out, urlLines(server.url(kPath)));
    expectReport(result.err, c.procs, c.message);
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_EQ(server.connections()[0].closeNotify, c.closeNotify);
  }
}

TEST(Driver, WithoutCaCertificatesNothingIsPrinted) {
  ChildResult result = runDriver("https://localhost:1/", {{"SSL_CERT_FILE", "/nonexistent"}, {"SSL_CERT_DIR", "/nonexistent"}});
  EXPECT_EQ(result.out, "");
  expectReport(result.err, {"runListing", "createClient", "findCaSource"}, "No SSL/TLS CA certificates found.");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST(Driver, AnUnresolvableHostFailsAfterTheUrlLines) {
  const std::string url = "https://no-such-host.invalid" + kPath;
  ChildResult result = runDriver(url);
  EXPECT_EQ(result.out, urlLines(url));
  expectReport(result.err, {"runListing", "guardedPart", "get", "performOnce"},
               "Could not resolve host: no-such-host.invalid");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST(Driver, AStalledServerEndsTheRunAfterTheStallLimit) {
  http::ClientSettings quick;
  quick.stallTimeoutSeconds = 1;
  TlsServer server({testPki().localhost, {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<ht", Then::Stall}}});
  ChildResult result = runDriver(server.url(kPath), trustTestCa(), quick);
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kPath)));
  expectReport(result.err, {"runListing", "guardedPart", "get", "performOnce"},
               "Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(server.connections().at(0).closeNotify);
}

// In a fresh process, whose exit writes out nothing by itself: a walk that ends
// with an empty array leaves its last trace prefix without a line, and the run
// writes it out at its end.
TEST(Program, ARunThatEndsWithAnOpenTraceLineWritesItOut) {
  const std::string page =
      "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
      "<script type=\"application/json\">{\"a\": []}</script></body></html>";
  TlsServer server({testPki().localhost, {{ok(page)}}});
  ChildOptions options;
  options.env = {"SSL_CERT_FILE=" + testPki().caFile, "SSL_CERT_DIR=/nonexistent"};
  ChildResult result = runProgram({DRIVER_BINARY, server.url(kPath)}, options);
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kPath)) + kExtractionTrace +
                            "    0[main_loop]element: (key: \"a\", val: []) path: H\n"
                            "        1[array_loop]Key: a\n"
                            "        1[array_loop]Array Length0\n"
                            "        1[array_loop]");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST(Program, BuiltInUrlIsTheListingPage) {
  std::string url = listingUrl();
  EXPECT_TRUE(url.starts_with("https://")) << url;
  EXPECT_TRUE(url.ends_with("/immobilien/marktplatz/lenzburg/mieten?page=2")) << url;
  EXPECT_EQ(url.find_first_of("@#:", 8), std::string::npos) << url;  // no port, user or fragment
}

// Started as a user starts it here, where the listing host cannot be reached.
TEST(Program, WithoutNetworkPrintsTheUrlLinesAndAReport) {
  ChildOptions options;
  options.unsetEnv = {"SSL_CERT_FILE", "SSL_CERT_DIR"};
  ChildResult plain = runProgram({SCRAPER_BINARY}, options);
  EXPECT_EQ(plain.out, urlLines(listingUrl()));
  EXPECT_TRUE(plain.err.starts_with("src/main/driver.cpp(")) << plain.err;
  std::string lastLine = plain.err.substr(plain.err.rfind('\n', plain.err.size() - 2) + 1);
  EXPECT_TRUE(lastLine.starts_with("Error: unhandled exception: ")) << lastLine;
  EXPECT_TRUE(lastLine.ends_with(" [HttpRequestError]\n")) << lastLine;
  EXPECT_EQ(plain.exitStatus, 1);

  ChildResult withArguments = runProgram({SCRAPER_BINARY, "--help", "https://elsewhere.example/"}, options);
  EXPECT_EQ(withArguments.out, plain.out);
  EXPECT_EQ(withArguments.err, plain.err);
  EXPECT_EQ(withArguments.exitStatus, 1);
}

}  // namespace
