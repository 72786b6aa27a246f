#include "support/tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Waits for the peer to close the plain socket.
void drainSocket(int socket) {
  char buf[4096];
  while (recv(socket, buf, sizeof buf, 0) > 0) {
  }
}

}  // namespace

TlsServer::TlsServer(ServerScript script) : script_(std::move(script)) {
  signal(SIGPIPE, SIG_IGN);  // a client that went away must not end the test program
  context_ = SSL_CTX_new(TLS_server_method());
  if (context_ == nullptr || SSL_CTX_use_certificate(context_, script_.identity.cert) != 1 ||
      SSL_CTX_use_PrivateKey(context_, script_.identity.key) != 1)
    throw std::runtime_error("test server: TLS context");
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("test server: listen");
  port_ = ntohs(address.sin_port);
  for (ServerReply& reply : script_.replies) {
    for (std::size_t at; (at = reply.bytes.find("{PORT}")) != std::string::npos;)
      reply.bytes.replace(at, 6, std::to_string(port_));
  }
  thread_ = std::thread([this] { serve(); });
}

TlsServer::~TlsServer() {
  finish();
  close(listener_);
  SSL_CTX_free(context_);
}

std::string TlsServer::url(const std::string& pathAndQuery) const {
  return "https://localhost:" + std::to_string(port_) + pathAndQuery;
}

void TlsServer::finish() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void TlsServer::serve() {
  for (;;) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 20) > 0) {
      int socket = accept(listener_, nullptr, nullptr);
      if (socket >= 0) handle(socket);
    } else if (stopping_) {
      return;
    }
  }
}

void TlsServer::handle(int socket) {
  timeval limit{30, 0};  // a test never waits on a client longer than this
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ServerConnection& connection = connections_.emplace_back();
  if (script_.stallHandshake) {
    drainSocket(socket);
    close(socket);
    return;
  }
  SSL* ssl = SSL_new(context_);
  SSL_set_fd(ssl, socket);
  bool open = SSL_accept(ssl) == 1;
  connection.handshakeDone = open;
  if (open) {
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    if (name != nullptr) connection.serverName = name;
  }
  std::string received;
  while (open) {
    std::size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos) {
      char buf[4096];
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) {
        connection.closeNotify = SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN;
        break;
      }
      received.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    connection.requests.push_back(received.substr(0, end + 4));
    received.erase(0, end + 4);
    if (nextReply_ == script_.replies.size()) break;
    const ServerReply& reply = script_.replies[nextReply_++];
    if (!reply.bytes.empty()) SSL_write(ssl, reply.bytes.data(), static_cast<int>(reply.bytes.size()));
    if (reply.then == ServerReply::Then::Close) {
      SSL_shutdown(ssl);
      break;
    }
    if (reply.then == ServerReply::Then::CloseAbruptly) break;
    // KeepOpen reads the next request; Stall reads until the client goes away.
    if (reply.then == ServerReply::Then::Stall) nextReply_ = script_.replies.size();
  }
  SSL_free(ssl);
  close(socket);
}
