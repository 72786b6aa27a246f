/*
 * Runs the driver in child processes, mostly against a local TLS server that plays prepared
 * replies, and compares standard output, the error report and the exit status with exact
 * expectations. A test sets up the server with a certificate identity and its replies, runs the
 * child on the server's URL, calls finish, and only then looks at the recorded connections.
 * Expected output is put together from the URL lines, the extraction trace and the walk's lines,
 * so a failure shows by where the output stops. The Program tests cover the built binaries and the
 * built-in URL.
 */
#include "main/driver.h"

#include <gtest/gtest.h>

#include "support/last_line.h"
#include "support/replies.h"
#include "support/report_match.h"
#include "support/served_run.h"
#include "support/test_ca_env.h"
#include "support/test_pki.h"
#include "support/tls_server.h"

namespace {

using Then = ServerReply::Then;

// The calls that a report of a failed fetch must name, outermost first. A failure before or after
// the fetch names other calls, so this list also tells at which stage the run ended.
const std::vector<std::string> kFetch = {"runListing", "guardedPart", "get"};

std::string httpError(const std::string& message) { return errorLine(message, "HttpRequestError"); }

// Holds the one div and the one JSON script that kExtractionTrace describes. The certificate cases
// serve it too: a client that wrongly went on would get a usable page and exit with 0, not fail
// for some other reason.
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

TEST(Driver, CompleteRunPrintsTheWholeTraceAndClosesTheConnection) {
  // The value of b nests an object and an array, so that one run passes through main_loop, do_loop
  // and array_loop.
  const std::string page =
      "<html><body><div class=\"css-19re50j\"><p class=\"css-svet6u\">Wohnung</p></div>"
      "<script type=\"application/json\">{\"a\": 1, \"b\": {\"c\": [2]}}</script></body></html>";
  TlsServer server({testPki().localhost, {{okReply(page)}}});
  ChildResult result = runListingInChild(server.url(kListingPath));
  server.finish();

  // The val of b is compact text: the blank after the colon in the page is gone. The number before
  // each bracket is the depth, 0 for the objects and 1 inside the array.
  EXPECT_EQ(result.out,
            urlLines(server.url(kListingPath)) + kExtractionTrace +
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
  // An assertion, because the lines below index the first connection and must not run when there
  // is none.
  ASSERT_EQ(server.connections().size(), 1u);
  EXPECT_EQ(server.connections()[0].requests.size(), 1u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

// The JSON text is the first script's raw text as the page holds it: its
// leading whitespace and references included.
TEST(Driver, TheJsonTextIsTheFirstScriptsRawText) {
  // Both scripts match the second descriptor, but only the first one's text goes on to the walk,
  // so b appears nowhere in the output.
  TlsServer server({testPki().localhost,
                    {{okReply("<body><script type=\"application/json\">\n {\"a\": \"x&amp;y\"}</script>"
                              "<script type=\"application/json\">{\"b\": 2}</script></body>")}}});
  ChildResult result = runListingInChild(server.url(kListingPath));
  server.finish();

  // The page has no div, so the first descriptor's header is followed by a count of 0 and no match
  // lines.
  EXPECT_EQ(result.out,
            urlLines(server.url(kListingPath)) + "###########\n" + kTestHeader + "0\n" + kScriptJsonHeader +
                "2\n"
                "2\n"  // the whitespace run and the rest
                "c.attrs[key]: application/json\n"
                "context_key_ MATCH\n"
                "1\n"
                "c.attrs[key]: application/json\n"
                "context_key_ MATCH\n"
                "No html_tag specified, return whole context as string\n"
                "    0[main_loop]element: (key: \"a\", val: \"x&amp;y\") path: H\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST(Driver, APageWithoutJsonFailsAfterTheWholeExtractionTrace) {
  // An empty body in a successful response is no fetch error: the run goes on and finds nothing
  // for either descriptor.
  TlsServer server({testPki().localhost, {{okReply("")}}});
  ChildResult result = runListingInChild(server.url(kListingPath));
  server.finish();

  EXPECT_EQ(result.out, urlLines(server.url(kListingPath)) + "###########\n" + kTestHeader + "0\n" + kScriptJsonHeader +
                            "0\n"
                            "No html_tag specified, return whole context as string\n");
  // The error comes from taking the first text of an empty result, in jsonStage, after the
  // extraction has printed its trace. The connection is still closed in order.
  EXPECT_TRUE(isReport(result.err, {"runListing", "guardedPart", "jsonStage"},
                       errorLine("index out of bounds, the container is empty", "IndexDefect")));
  EXPECT_EQ(result.exitStatus, 1);
  ASSERT_EQ(server.connections().size(), 1u);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

TEST(Driver, AJsonTextThatIsNotJsonFailsWithTheReadersMessage) {
  // The semicolon after the object is the ninth character of the script text, which gives the
  // position (1, 9) in the message below.
  TlsServer server(
      {testPki().localhost, {{okReply("<body><script type=\"application/json\">{\"a\": 1};</script></body>")}}});
  ChildResult result = runListingInChild(server.url(kListingPath));
  server.finish();

  // Only the end of the output is compared: the extraction finished, and no walk line follows it.
  EXPECT_TRUE(result.out.ends_with("No html_tag specified, return whole context as string\n"));
  EXPECT_TRUE(isReport(result.err, {"runListing", "guardedPart", "jsonStage", "readJson"},
                       errorLine("input(1, 9) Error: EOF expected", "JsonParsingError")));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(server.connections()[0].closeNotify);
}

TEST(Driver, AFailedFetchPrintsTheUrlLinesThenClosesAndReports) {
  struct Case {
    const char* name;
    Identity identity;
    ServerReply reply;
    // What the client reports, without the error type that httpError adds. In the case cut short,
    // 50 bytes are declared and the 6 of <html> arrive, which leaves the 44 in the message.
    std::string message;
    // The two certificate cases differ here: an untrusted issuer stops the handshake itself, while
    // a wrong host name is found only after the handshake, so that connection still gets its
    // close_notify.
    bool closeNotify;  // the handshake completed and the connection was still open at the close
  } cases[] = {
      {"404", testPki().localhost, {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}, "404 Not Found", true},
      {"500",
       testPki().localhost,
       {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
       "500 Internal Server Error",
       true},
      {"cut short",
       testPki().localhost,
       {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n<html>", Then::CloseAbruptly},
       "transfer closed with 44 bytes remaining to read",
       false},
      {"redirect without Location",
       testPki().localhost,
       {"HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\n\r\n"},
       "301 Moved Permanently: redirect without a Location",
       true},
      {"untrusted certificate",
       testPki().untrusted,
       {okReply(kPage)},
       "SSL certificate problem: unable to get local issuer certificate",
       false},
      {"certificate for another host",
       testPki().otherHost,
       {okReply(kPage)},
       "SSL: no alternative certificate subject name matches target host name 'localhost'",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({c.identity, {c.reply}});
    ChildResult result = runListingInChild(server.url(kListingPath));
    server.finish();
    // Nothing follows the URL lines: no part of a failed response reaches the extraction, not even
    // the body of the 404.
    EXPECT_EQ(result.out, urlLines(server.url(kListingPath)));
    EXPECT_TRUE(isReport(result.err, kFetch, httpError(c.message)));
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_EQ(server.connections()[0].closeNotify, c.closeNotify);
  }
}

TEST(Driver, WithoutCaCertificatesNothingIsPrinted) {
  // Both variables name a path that does not exist, so OpenSSL's default certificate places are
  // not used instead. The client is created before the URL lines are printed, which is why the
  // output is empty and the report names createClient and not get. No server is needed at the URL.
  ChildResult result = runListingInChild(
      "https://localhost:1/", {.env = {{"SSL_CERT_FILE", "/nonexistent"}, {"SSL_CERT_DIR", "/nonexistent"}}});
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(isReport(result.err, {"runListing", "createClient"}, httpError("No SSL/TLS CA certificates found.")));
  EXPECT_EQ(result.exitStatus, 1);
}

TEST(Driver, AnUnresolvableHostFailsAfterTheUrlLines) {
  // The top-level domain invalid is reserved and never resolves, so the result does not depend on
  // the network the test runs in.
  const std::string url = "https://no-such-host.invalid" + kListingPath;
  ChildResult result = runListingInChild(url);
  EXPECT_EQ(result.out, urlLines(url));
  EXPECT_TRUE(isReport(result.err, kFetch, httpError("Could not resolve host: no-such-host.invalid")));
  EXPECT_EQ(result.exitStatus, 1);
}

// The run starts no thread, name lookups included: where starting one fails,
// each run ends exactly as it does elsewhere.
TEST(Driver, RunsOnOneThread) {
  const ChildOptions oneThread{.threadsFail = true};
  {
    SCOPED_TRACE("page after a redirect to a new connection, the host spelled otherwise");
    // The first reply closes its connection, so the request for the redirect's target needs a
    // second one. The target names the host as LocalHost, which must still match the certificate
    // for localhost.
    std::vector<ServerReply> replies = {{"HTTP/1.1 302 Found\r\nLocation: https://LocalHost:{PORT}" + kListingPath +
                                             "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
                                         Then::Close},
                                        {okReply(kPage)}};
    TlsServer anywhere({testPki().localhost, replies});
    // This run without the thread limit supplies the expected output for the limited run below.
    ChildResult expected = runListingInChild(anywhere.url("/start"));
    anywhere.finish();
    // Without this check, two runs that failed in the same way would compare as equal.
    ASSERT_EQ(expected.exitStatus, 0) << expected.err;

    TlsServer server({testPki().localhost, replies});
    ChildResult result = runListingInChild(server.url("/start"), oneThread);
    server.finish();
    // The two servers have their own URLs, so the URL lines may differ. The reference output loses
    // its own URL lines, by their length, and gets those of the second server in front.
    EXPECT_EQ(result.out,
              urlLines(server.url("/start")) + expected.out.substr(urlLines(anywhere.url("/start")).size()));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(server.connections().size(), 2u);
  }
  {
    SCOPED_TRACE("host that does not resolve");
    const std::string url = "https://no-such-host.invalid" + kListingPath;
    ChildResult result = runListingInChild(url, oneThread);
    EXPECT_EQ(result.out, urlLines(url));
    EXPECT_TRUE(isReport(result.err, kFetch, httpError("Could not resolve host: no-such-host.invalid")));
    EXPECT_EQ(result.exitStatus, 1);
  }
  {
    SCOPED_TRACE("redirect to a host that does not resolve");
    // Here the lookup fails only after a first request has been answered. The report keeps the
    // host's spelling from the Location header, and the redirect adds no URL lines of its own.
    TlsServer server({testPki().localhost,
                      {{"HTTP/1.1 302 Found\r\nLocation: https://No-Such-Host.invalid/x\r\n"
                        "Content-Length: 0\r\n\r\n"}}});
    ChildResult result = runListingInChild(server.url(kListingPath), oneThread);
    server.finish();
    EXPECT_EQ(result.out, urlLines(server.url(kListingPath)));
    EXPECT_TRUE(isReport(result.err, kFetch, httpError("Could not resolve host: No-Such-Host.invalid")));
    EXPECT_EQ(result.exitStatus, 1);
  }
}

TEST(Driver, AStalledServerEndsTheRunAfterTheStallLimit) {
  http::ClientSettings quick;
  // One second keeps the test short; the same number comes back at the end of the expected
  // message.
  quick.stallTimeoutSeconds = 1;
  // Three of the 100 declared bytes arrive and then nothing, with the connection left open. Only
  // the stall limit can end this run, and the client can still send its close_notify.
  TlsServer server({testPki().localhost, {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<ht", Then::Stall}}});
  ChildResult result = runListingInChild(server.url(kListingPath), {}, quick);
  server.finish();
  EXPECT_EQ(result.out, urlLines(server.url(kListingPath)));
  EXPECT_TRUE(isReport(result.err, kFetch,
                       httpError("Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds")));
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
  TlsServer server({testPki().localhost, {{okReply(page)}}});
  // The driver binary takes the URL as its argument, and the test's CA settings reach the new
  // process through its environment.
  ChildResult result = runProgram({DRIVER_BINARY, server.url(kListingPath)}, {.env = testCaEnv()});
  server.finish();
  // The expected text ends in a bare prefix without a newline. Output that is still held back when
  // the process ends would be missing exactly here.
  EXPECT_EQ(result.out, urlLines(server.url(kListingPath)) + kExtractionTrace +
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
  // Certificate settings inherited from the test's own environment are removed, so that the
  // program starts with its defaults.
  options.unsetEnv = {"SSL_CERT_FILE", "SSL_CERT_DIR"};
  ChildResult plain = runProgram({SCRAPER_BINARY}, options);
  EXPECT_EQ(plain.out, urlLines(listingUrl()));
  std::string last = lastLine(plain.err);
  // How the lookup or connection fails depends on the machine, so only the start of the line and
  // the error type are fixed.
  EXPECT_TRUE(last.starts_with("Error: unhandled exception: ")) << last;
  EXPECT_TRUE(last.ends_with(" [HttpRequestError]\n")) << last;
  // The last line is compared with itself here, so this checks the rest of the report: the calls
  // named in kFetch.
  EXPECT_TRUE(isReport(plain.err, kFetch, last));
  EXPECT_EQ(plain.exitStatus, 1);

  // Arguments change nothing: neither the option nor the other URL has an effect, and both outputs
  // must equal those of the plain run.
  ChildResult withArguments = runProgram({SCRAPER_BINARY, "--help", "https://elsewhere.example/"}, options);
  EXPECT_EQ(withArguments.out, plain.out);
  EXPECT_EQ(withArguments.err, plain.err);
  EXPECT_EQ(withArguments.exitStatus, 1);
}

}  // namespace
