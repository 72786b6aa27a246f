#include "http/client.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "report/error.h"
#include "support/replies.h"
#include "support/scoped_env.h"
#include "support/test_ca_env.h"
#include "support/test_pki.h"
#include "support/tls_server.h"

namespace {

using namespace std::string_literals;
using Then = ServerReply::Then;

struct Fetched {
  std::string body;
  std::string error;  // the HttpError's message, empty when the GET succeeded
};

Fetched fetch(const std::string& url, const http::ClientSettings& settings = {}) {
  http::Client client = http::createClient(settings);
  Fetched fetched;
  try {
    fetched.body = http::get(client, url);
  } catch (const HttpError& error) {
    fetched.error = error.message;
  }
  http::closeClient(client);
  return fetched;
}

std::string redirect(int code, const std::string& location) {
  return "HTTP/1.1 " + std::to_string(code) + " Moved\r\nLocation: " + location + "\r\nContent-Length: 5\r\n\r\nmoved";
}

TEST(HttpClient, SendsExactlyHostConnectionAndUserAgentThenClosesWithCloseNotify) {
  auto env = trustTestCa();
  // Proxy variables are not honoured: the request goes straight to the server.
  ScopedEnv proxies({{"https_proxy", "http://127.0.0.1:1"},
                     {"HTTPS_PROXY", "http://127.0.0.1:1"},
                     {"all_proxy", "http://127.0.0.1:1"},
                     {"ALL_PROXY", "http://127.0.0.1:1"}});
  TlsServer server({testPki().localhost, {{okReply("page")}}});
  Fetched fetched = fetch(server.url("/immobilien/marktplatz/lenzburg/mieten?page=2"));
  server.finish();

  EXPECT_EQ(fetched.error, "");
  EXPECT_EQ(fetched.body, "page");
  ASSERT_EQ(server.connections().size(), 1u);
  const ServerConnection& connection = server.connections()[0];
  EXPECT_EQ(connection.serverName, "localhost");
  EXPECT_EQ(connection.alpnOffered, "http/1.1");
  ASSERT_EQ(connection.requests.size(), 1u);
  EXPECT_EQ(connection.requests[0],
            "GET /immobilien/marktplatz/lenzburg/mieten?page=2 HTTP/1.1\r\n"
            "Host: localhost:" +
                std::to_string(server.port()) +
                "\r\n"
                "Connection: Keep-Alive\r\n"
                "user-agent: listing-scraper-http/1.0\r\n"
                "\r\n");
  EXPECT_TRUE(connection.closeNotify);
}

static_assert(!std::is_copy_constructible_v<http::Client> && !std::is_copy_assignable_v<http::Client>);
static_assert(std::is_nothrow_move_constructible_v<http::Client> && std::is_nothrow_move_assignable_v<http::Client>);

// A moved client has one owner: closing the one moved from leaves the
// connection open, and the owner's close, or else its destructor, ends it
// once with close_notify.
TEST(HttpClient, AMovedClientHasOneOwner) {
  auto env = trustTestCa();
  TlsServer server({testPki().localhost, {{okReply("one")}, {okReply("two")}, {okReply("three")}}});
  {
    http::Client first = http::createClient({});
    http::Client second = std::move(first);
    http::closeClient(first);
    EXPECT_EQ(http::get(second, server.url()), "one");
    http::Client third;
    third = std::move(second);
    http::closeClient(second);
    EXPECT_EQ(http::get(third, server.url()), "two");
    http::closeClient(third);
    http::closeClient(third);
  }
  {
    http::Client owner = http::createClient({});
    EXPECT_EQ(http::get(owner, server.url()), "three");
  }
  server.finish();
  ASSERT_EQ(server.connections().size(), 2u);
  EXPECT_EQ(server.connections()[0].requests.size(), 2u);
  EXPECT_EQ(server.connections()[1].requests.size(), 1u);
  for (const ServerConnection& connection : server.connections()) EXPECT_TRUE(connection.closeNotify);
}

TEST(HttpClient, TakesTheBodyWithoutFramingAndWithoutDecoding) {
  const std::string binary = "a\0b\r\n\xff\x80 \"<>\""s;
  struct Case {
    const char* name;
    std::string reply;
    Then then;
    std::string body;
  } cases[] = {
      {"declared length", okReply(binary), Then::KeepOpen, binary},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab\0c\r\n3;ext=1\r\n\r\nd\r\n0\r\n\r\n"s,
       Then::KeepOpen, "ab\0c\r\nd"s},
      {"up to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + binary, Then::Close, binary},
      {"gzip left as sent", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x00"s,
       Then::KeepOpen, "\x1f\x8b\x08\x00"s},
      {"empty", okReply(""), Then::KeepOpen, ""},
      {"after interim responses",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + okReply(binary), Then::KeepOpen,
       binary},
      {"redirect status 300 is final", "HTTP/1.1 300 Multiple\r\nLocation: /x\r\nContent-Length: 2\r\n\r\nmc",
       Then::KeepOpen, "mc"},
  };
  auto env = trustTestCa();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {{c.reply, c.then}}});
    Fetched fetched = fetch(server.url());
    EXPECT_EQ(fetched.error, "");
    EXPECT_EQ(fetched.body, c.body);
  }
}

std::string requestedTarget(const std::string& request) {
  std::size_t start = request.find(' ') + 1;
  return request.substr(start, request.find(' ', start) - start);
}

TEST(HttpClient, FollowsFiveRedirectsAndTakesTheSixthResponseAsFinal) {
  auto env = trustTestCa();
  TlsServer server({testPki().localhost,
                    {{redirect(301, "/one")},
                     {redirect(302, "two")},
                     {redirect(303, "https://localhost:{PORT}/three")},
                     {redirect(307, "/four?x=1")},
                     {redirect(308, "//localhost:{PORT}/five")},
                     {redirect(302, "/six")},
                     {okReply("never asked for")}}});
  Fetched fetched = fetch(server.url("/start"));
  server.finish();

  EXPECT_EQ(fetched.error, "");
  EXPECT_EQ(fetched.body, "moved");
  ASSERT_EQ(server.connections().size(), 1u);  // one keep-alive connection throughout
  std::vector<std::string> targets;
  for (const std::string& request : server.connections()[0].requests) targets.push_back(requestedTarget(request));
  EXPECT_EQ(targets, (std::vector<std::string>{"/start", "/one", "/two", "/three", "/four?x=1", "/five"}));
}

TEST(HttpClient, TakesTheResponseAfterFewerRedirects) {
  auto env = trustTestCa();
  TlsServer server({testPki().localhost, {{redirect(302, "/next")}, {okReply("landed")}}});
  EXPECT_EQ(fetch(server.url()).body, "landed");
}

// A server must not make the client send credentials: a user name or
// password in a redirect target is dropped, and the next request carries
// exactly the usual headers.
TEST(HttpClient, FollowsARedirectWithoutItsUserInformation) {
  const char* locations[] = {
      "https://user:pw@localhost:{PORT}/x?q=1",
      "//user:pw@localhost:{PORT}/x?q=1",
      "https://user@localhost:{PORT}/x?q=1",
      "https://:pw@localhost:{PORT}/x?q=1",
      "https://u%40v;w:p%3Aq@localhost:{PORT}/x?q=1#part",
  };
  auto env = trustTestCa();
  for (const char* location : locations) {
    SCOPED_TRACE(location);
    TlsServer server({testPki().localhost, {{redirect(302, location)}, {okReply("landed")}}});
    Fetched fetched = fetch(server.url("/start"));
    server.finish();
    EXPECT_EQ(fetched.error, "");
    EXPECT_EQ(fetched.body, "landed");
    ASSERT_EQ(server.connections().size(), 1u);
    ASSERT_EQ(server.connections()[0].requests.size(), 2u);
    EXPECT_EQ(server.connections()[0].requests[1],
              "GET /x?q=1 HTTP/1.1\r\n"
              "Host: localhost:" +
                  std::to_string(server.port()) +
                  "\r\n"
                  "Connection: Keep-Alive\r\n"
                  "user-agent: listing-scraper-http/1.0\r\n"
                  "\r\n");
  }
}

TEST(HttpClient, RefusesRedirectsItMustNotFollow) {
  struct Case {
    const char* name;
    std::string reply;
    std::string error;
  } cases[] = {
      {"no Location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", "302 Found: redirect without a Location"},
      {"local file", redirect(301, "file:///etc/passwd"), "Protocol \"file\" not supported or disabled in libcurl"},
      {"other protocol", redirect(307, "ftp://localhost/x"), "Protocol \"ftp\" not supported or disabled in libcurl"},
  };
  auto env = trustTestCa();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {{c.reply}}});
    EXPECT_EQ(fetch(server.url()).error, c.error);
  }
}

// libcurl reads no header after a 101 and would take what follows as the
// body; no request asks to switch protocols.
TEST(HttpClient, FinalStatusFrom400To599Or101IsAnErrorWithTheStatusText) {
  struct Case {
    std::string statusLine;
    std::string error;
  } cases[] = {
      {"HTTP/1.1 399 Odd", ""},
      {"HTTP/1.1 400 Bad Request", "400 Bad Request"},
      {"HTTP/1.1 404 Not Found", "404 Not Found"},
      {"HTTP/1.1 500 Internal Server Error", "500 Internal Server Error"},
      {"HTTP/1.1 599 Some  Reason ", "599 Some  Reason "},
      {"HTTP/1.1 404", "404"},
      {"HTTP/1.0 503 Service Unavailable", "503 Service Unavailable"},
      {"HTTP/1.1 600 Beyond", ""},
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade", "101 Switching Protocols"},
      {"HTTP/1.0 101 Switching", "101 Switching"},
  };
  auto env = trustTestCa();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    TlsServer server({testPki().localhost, {{c.statusLine + "\r\nContent-Length: 4\r\n\r\nbody"}}});
    Fetched fetched = fetch(server.url());
    EXPECT_EQ(fetched.error, c.error);
    EXPECT_EQ(fetched.body, c.error.empty() ? "body" : "");
  }
}

TEST(HttpClient, AResponseCutShortIsAnError) {
  struct Case {
    const char* name;
    std::string reply;
    std::string error;
  } cases[] = {
      {"declared length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten!!",
       "transfer closed with 90 bytes remaining to read"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc",
       "transfer closed with outstanding read data remaining"},
      {"inside the header", "HTTP/1.1 200 OK\r\nContent-Le", "Connection closed inside the response header"},
      {"nothing at all", "", "Empty reply from server"},
  };
  auto env = trustTestCa();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {{c.reply, Then::CloseAbruptly}}});
    EXPECT_EQ(fetch(server.url()).error, c.error);
  }
}

// A 141-byte body and a close after a Content-Length other than 141.
TEST(HttpClient, TakesOnlyADecimalContentLengthWithinRange) {
  const std::string body(141, 'b');
  const std::string invalid = "response with an invalid Content-Length header";
  struct Case {
    std::string length;
    std::string error;
  } cases[] = {
      {"99999999999999999999999", invalid},
      {"9223372036854775808", invalid},
      {"18446744073709551757", invalid},  // 141 more than 2^64
      {"9223372036854775807", "transfer closed with 9223372036854775666 bytes remaining to read"},
      {"4294967397", "transfer closed with 4294967256 bytes remaining to read"},
      {"+141", invalid},
      {"-1", "Invalid Content-Length: value"},
      {"", "Invalid Content-Length: value"},
      {"1 41", invalid},
      {"141 141", invalid},
      {"141abc", invalid},
      {"141.0", invalid},
      {"0x8d", invalid},
      {"1e3", invalid},
      {"142", "transfer closed with 1 bytes remaining to read"},
      {"141", ""},
      {" \t0000141\t ", ""},
  };
  auto env = trustTestCa();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TlsServer server(
        {testPki().localhost, {{"HTTP/1.1 200 OK\r\nContent-Length:" + c.length + "\r\n\r\n" + body, Then::Close}}});
    Fetched fetched = fetch(server.url());
    EXPECT_EQ(fetched.error, c.error);
    EXPECT_EQ(fetched.body, c.error.empty() ? body : "");
  }
}

TEST(HttpClient, ChecksTheServerCertificate) {
  struct Case {
    const char* name;
    Identity identity;
    std::string error;
  } cases[] = {
      {"untrusted issuer", testPki().untrusted, "SSL certificate problem: unable to get local issuer certificate"},
      {"another host", testPki().otherHost,
       "SSL: no alternative certificate subject name matches target host name 'localhost'"},
  };
  auto env = trustTestCa();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({c.identity, {{okReply("secret")}}});
    Fetched fetched = fetch(server.url());
    server.finish();
    EXPECT_EQ(fetched.error, c.error);
    EXPECT_EQ(fetched.body, "");
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_TRUE(server.connections()[0].requests.empty());
  }
}

TEST(HttpClient, FindsItsCaCertificatesAsOpenSslDoes) {
  const std::string& file = testPki().caFile;
  const std::string& dir = testPki().caDir;
  struct Case {
    const char* name;
    std::string certFile;
    std::string certDir;
  } cases[] = {
      {"file only", file, "/nonexistent"},
      {"directory only", "/nonexistent", dir},
      {"directory in a list", "/nonexistent", "/nonexistent:" + dir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env({{"SSL_CERT_FILE", c.certFile}, {"SSL_CERT_DIR", c.certDir}});
    TlsServer server({testPki().localhost, {{okReply("trusted")}}});
    EXPECT_EQ(fetch(server.url()).body, "trusted");
  }
}

TEST(HttpClient, CreationFailsWithoutAnyCaCertificates) {
  ScopedEnv env({{"SSL_CERT_FILE", "/dev/null"}, {"SSL_CERT_DIR", "/nonexistent:/tmp"}});
  try {
    http::createClient({});
    FAIL() << "created a client without CA certificates";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.message, "No SSL/TLS CA certificates found.");
  }
}

TEST(HttpClient, GivesUpOnAStalledServer) {
  http::ClientSettings quick;
  quick.connectTimeoutSeconds = 1;
  quick.stallTimeoutSeconds = 1;
  auto env = trustTestCa();
  {
    SCOPED_TRACE("handshake never answered");
    TlsServer server({testPki().localhost, {}, /*stallHandshake=*/true});
    EXPECT_EQ(fetch(server.url(), quick).error, "SSL connection timeout");
  }
  struct Case {
    const char* name;
    std::string reply;
    std::string error;
  } cases[] = {
      {"no response", "", "Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds"},
      {"body stops", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
       "Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server({testPki().localhost, {{c.reply, Then::Stall}}});
    Fetched fetched = fetch(server.url(), quick);
    server.finish();
    EXPECT_EQ(fetched.error, c.error);
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_TRUE(server.connections()[0].closeNotify);
  }
}

}  // namespace
