/*
 * Forks a process that plays a script over TLS on a loopback port, and brings back what that
 * process saw. The constructor listens, fills in the port and forks; the child loops in serve(),
 * passes each connection to handle() and collects results in its own copy of connections_.
 * finish() closes the stop pipe, after which the child writes its records to a second pipe and the
 * parent reads them into its own connections_. Until then the parent's connections() is empty.
 */
#include "support/tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Records the ALPN protocols the client offers and selects none of them.
int recordAlpn(SSL* ssl, const unsigned char**, unsigned char*, const unsigned char* in, unsigned int length, void*) {
  // handle() sets the app data before SSL_accept(), during which this callback runs.
  std::string& offered = static_cast<ServerConnection*>(SSL_get_app_data(ssl))->alpnOffered;
  // Each protocol is a length byte followed by its name: 2 "h2" 8 "http/1.1" is read at 0 and 3,
  // ends at 12 and gives "h2,http/1.1".
  for (unsigned int at = 0; at < length; at += 1 + in[at]) {
    if (!offered.empty()) offered += ',';
    offered.append(reinterpret_cast<const char*>(in + at + 1), in[at]);
  }
  return SSL_TLSEXT_ERR_NOACK;
}

// Waits for the peer to close the plain socket.
void drainSocket(int socket) {
  char buf[4096];
  // Ends on 0 when the peer closes, or on -1 once the receive timeout set in handle() runs out.
  while (recv(socket, buf, sizeof buf, 0) > 0) {
  }
}

}  // namespace

TlsServer::TlsServer(ServerScript script) : script_(std::move(script)) {
  context_ = SSL_CTX_new(TLS_server_method());
  if (context_ == nullptr || SSL_CTX_use_certificate(context_, script_.identity.cert) != 1 ||
      SSL_CTX_use_PrivateKey(context_, script_.identity.key) != 1)
    throw std::runtime_error("test server: TLS context");
  SSL_CTX_set_alpn_select_cb(context_, recordAlpn, nullptr);
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and the kernel picks a free one, which getsockname() reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("test server: listen");
  port_ = ntohs(address.sin_port);
  // Done before the fork, so that the child's copy of the script holds the real port. Only bytes
  // is expanded, not repeat.
  for (ServerReply& reply : script_.replies) {
    for (std::size_t at; (at = reply.bytes.find("{PORT}")) != std::string::npos;)
      reply.bytes.replace(at, 6, std::to_string(port_));
  }
  int stop[2], records[2];
  if (pipe(stop) != 0 || pipe(records) != 0) throw std::runtime_error("test server: pipe");
  // The socket is already listening, so a client may connect as soon as the constructor returns,
  // even before the child reaches accept().
  server_ = fork();
  if (server_ == 0) {
    // Keep only this server's descriptors, so that another server's stop pipe is not held open here.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != listener_ && fd != stop[0] && fd != records[1]) close(fd);
    signal(SIGPIPE, SIG_IGN);  // a client that went away shows up as a failed write
    serve(stop[0]);
    sendRecords(records[1]);
    // Leaves without running the exit handlers and destructors inherited from the test program.
    _exit(0);
  }
  close(stop[0]);
  // While the parent held this write end, its reads in receiveRecords() would never see end of
  // file.
  close(records[1]);
  close(listener_);
  stopFd_ = stop[1];
  recordsFd_ = records[0];
}

TlsServer::~TlsServer() {
  finish();
  SSL_CTX_free(context_);
}

std::string TlsServer::url(const std::string& pathAndQuery) const {
  return "https://localhost:" + std::to_string(port_) + pathAndQuery;
}

void TlsServer::finish() {
  // Makes a second call do nothing, so the destructor can follow an explicit finish().
  if (server_ < 0) return;
  close(stopFd_);
  // Must come before waitpid(): a child with more records than the pipe holds blocks in write()
  // until they are read, and would never exit.
  receiveRecords(recordsFd_);
  close(recordsFd_);
  waitpid(server_, nullptr, 0);
  server_ = -1;
}

// Serves connections until told to stop; one still waiting is served first.
void TlsServer::serve(int stopFd) {
  for (;;) {
    pollfd waiting[2] = {{listener_, POLLIN, 0}, {stopFd, POLLIN, 0}};
    poll(waiting, 2, -1);
    if (waiting[0].revents & POLLIN) {
      int socket = accept(listener_, nullptr, nullptr);
      if (socket >= 0) handle(socket);
    } else if (waiting[1].revents != 0) {
      return;
    }
  }
}

namespace {

void writeAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, at, size);
    // Only the server child writes records, so a failure ends that process with status 2.
    if (n <= 0) _exit(2);
    at += n;
    size -= static_cast<std::size_t>(n);
  }
}

// False on end of file as well as on an error, even when part of the data has arrived.
bool readAll(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void writeText(int fd, const std::string& text) {
  // The length goes first, in the machine's own byte order, since both ends are the same program;
  // readText() relies on this.
  std::size_t size = text.size();
  writeAll(fd, &size, sizeof size);
  writeAll(fd, text.data(), size);
}

std::string readText(int fd) {
  std::size_t size = 0;
  if (!readAll(fd, &size, sizeof size)) throw std::runtime_error("test server: records");
  std::string text(size, '\0');
  if (!readAll(fd, text.data(), size)) throw std::runtime_error("test server: records");
  return text;
}

}  // namespace

// Each connection as flags, server name, request count and requests.
void TlsServer::sendRecords(int fd) const {
  for (const ServerConnection& c : connections_) {
    // Two characters, the size receiveRecords() insists on: "10" is a finished handshake without
    // close_notify. The order of the fields must match there too.
    writeText(fd, std::string{c.handshakeDone ? '1' : '0', c.closeNotify ? '1' : '0'});
    writeText(fd, c.serverName);
    writeText(fd, c.alpnOffered);
    writeText(fd, std::to_string(c.requests.size()));
    for (const std::string& request : c.requests) writeText(fd, request);
  }
  close(fd);
}

void TlsServer::receiveRecords(int fd) {
  for (;;) {
    std::size_t size = 0;
    // End of file is normal only here, between connections; inside a record it throws.
    if (!readAll(fd, &size, sizeof size)) return;  // no more connections
    std::string flags(size, '\0');
    if (!readAll(fd, flags.data(), size) || size != 2) throw std::runtime_error("test server: records");
    ServerConnection& c = connections_.emplace_back();
    c.handshakeDone = flags[0] == '1';
    c.closeNotify = flags[1] == '1';
    c.serverName = readText(fd);
    c.alpnOffered = readText(fd);
    for (std::size_t n = std::stoul(readText(fd)); n > 0; --n) c.requests.push_back(readText(fd));
  }
}

void TlsServer::handle(int socket) {
  timeval limit{30, 0};  // a test never waits on a client longer than this
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // Added before the handshake, so that stalled and failed connections are recorded too. The
  // reference stays valid because nothing else is added until handle() returns.
  ServerConnection& connection = connections_.emplace_back();
  if (script_.stallHandshake) {
    drainSocket(socket);
    close(socket);
    return;
  }
  SSL* ssl = SSL_new(context_);
  SSL_set_fd(ssl, socket);
  SSL_set_app_data(ssl, &connection);
  bool open = SSL_accept(ssl) == 1;
  connection.handshakeDone = open;
  if (open) {
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    if (name != nullptr) connection.serverName = name;
  }
  std::string received;
  while (open) {
    // Looks at buffered bytes before reading more, so that requests arriving together are answered
    // one by one. A request ends at its blank line; bytes of a body would count towards the next
    // one.
    std::size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos) {
      char buf[4096];
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) {
        // True only for a TLS close_notify; a plain TCP close or a timeout leaves it false.
        connection.closeNotify = SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN;
        break;
      }
      received.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    connection.requests.push_back(received.substr(0, end + 4));
    received.erase(0, end + 4);
    // With the script used up, the request is still recorded but gets no reply.
    if (nextReply_ == script_.replies.size()) break;
    const ServerReply& reply = script_.replies[nextReply_++];
    if (!reply.bytes.empty()) SSL_write(ssl, reply.bytes.data(), static_cast<int>(reply.bytes.size()));
    if (!reply.repeat.empty()) {
      // Ends when a write fails because the client has gone, which needs SIGPIPE to be ignored.
      while (SSL_write(ssl, reply.repeat.data(), static_cast<int>(reply.repeat.size())) > 0) {
      }
      break;
    }
    if (reply.then == ServerReply::Then::Close) {
      SSL_shutdown(ssl);
      break;
    }
    if (reply.then == ServerReply::Then::CloseAbruptly) break;
    // KeepOpen reads the next request; Stall reads until the client goes away.
    if (reply.then == ServerReply::Then::Stall) nextReply_ = script_.replies.size();
  }
  // SSL_free() sends nothing, so only the Close case above says goodbye with close_notify.
  SSL_free(ssl);
  close(socket);
}
