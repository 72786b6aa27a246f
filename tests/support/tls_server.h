// A scripted HTTPS server on 127.0.0.1 for tests, run in a process of its own
// (so that the test program stays single-threaded for its forked children). It answers each request it
// reads with the next scripted reply, byte for byte, and records what it saw:
// the exact request bytes, the server name the client sent, and whether the
// client closed the connection with a TLS close_notify.
//
//   TlsServer server({.identity = testPki().localhost, .replies = {...}});
//   ... a client talks to https://localhost:<server.port()>/ ...
//   server.finish();   // then read server.connections()
#pragma once

#include <openssl/ssl.h>

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_pki.h"

struct ServerReply {
  enum class Then {
    KeepOpen,       // wait for the next request on the same connection
    Close,          // send close_notify, then close
    CloseAbruptly,  // close the socket without close_notify
    Stall,          // send nothing more; wait until the client goes away
  };
  std::string bytes;  // written once the request's header block has been read; "{PORT}" becomes the port
  Then then = Then::KeepOpen;
  std::string repeat;  // when set: written after bytes over and over until the client goes away
};

struct ServerScript {
  Identity identity;
  std::vector<ServerReply> replies;  // one per request, across connections
  bool stallHandshake = false;       // accept the TCP connection, never answer TLS
};

struct ServerConnection {
  bool handshakeDone = false;
  std::string serverName;             // SNI, empty when none was sent
  std::string alpnOffered;            // the ALPN protocols offered, comma-separated
  std::vector<std::string> requests;  // each request's bytes exactly as received
  bool closeNotify = false;           // the client sent close_notify
};

class TlsServer {
 public:
  explicit TlsServer(ServerScript script);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& pathAndQuery = "/") const;

  // Serves what is still pending, then stops the server process. Call it once
  // the client is done; connections() is complete afterwards.
  void finish();
  const std::vector<ServerConnection>& connections() const { return connections_; }

 private:
  void serve(int stopFd);
  void handle(int socket);
  void sendRecords(int fd) const;
  void receiveRecords(int fd);

  ServerScript script_;
  SSL_CTX* context_ = nullptr;
  int listener_ = -1;  // held by the server process only
  int port_ = 0;
  std::size_t nextReply_ = 0;
  std::vector<ServerConnection> connections_;
  pid_t server_ = -1;
  int stopFd_ = -1;     // closed to tell the server to stop
  int recordsFd_ = -1;  // the server's records arrive here
};
