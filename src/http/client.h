// HTTP client: HTTP/1.1 GET over TLS on one libcurl easy handle.
//
//   http::Client client = http::createClient(settings);
//   std::string body = http::get(client, url);
//   http::closeClient(client);
//
// Every failure raises HttpError with a message that says what went wrong.
#pragma once

#include <string>

typedef void CURL;
struct curl_slist;

namespace http {

// The client's settings; the defaults are those of a run.
struct ClientSettings {
  std::string userAgent = "listing-scraper-http/1.0";
  int maxRedirects = 5;
  // Give up on a connect (TCP and TLS handshake) that takes longer, and on a
  // transfer that receives nothing for this long. A name lookup ends within
  // the system resolver's own limits.
  long connectTimeoutSeconds = 30;
  long stallTimeoutSeconds = 60;
};

// Owns its libcurl handle and header list: it can be moved, not copied, and
// releases on destruction whatever closeClient has not released yet.
struct Client {
  Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  Client(Client&& other) noexcept;
  Client& operator=(Client&& other) noexcept;
  ~Client();

  CURL* handle = nullptr;
  curl_slist* headers = nullptr;  // the request headers after Host
  int maxRedirects = 0;
};

// Finds the trusted CA certificates (SSL_CERT_FILE and SSL_CERT_DIR as
// OpenSSL reads them, else the system's defaults) and sets up the handle.
// Opens no connection. Raises "No SSL/TLS CA certificates found." when no CA
// source can be loaded.
Client createClient(const ClientSettings& settings);

// GETs url and returns the body as sent, without its transfer framing.
// Follows 301, 302, 303, 307 and 308 to their Location (http and https only,
// any user name and password in it dropped) up to maxRedirects times; the
// response after the last one is final. A final status from 400 to 599, and a
// 101, raises its status text, e.g. "404 Not Found". Each host is looked up
// on the calling thread: libcurl starts no thread of its own.
std::string get(Client& client, const std::string& url);

// Closes the connection the client holds, sending the TLS close_notify first
// when the handshake completed, and releases the client. Closing a client
// already closed, or moved from, does nothing.
void closeClient(Client& client);

}  // namespace http
