// Replies for the test server.
#pragma once

#include <string>

// "200 OK" with body, framed by its Content-Length.
inline std::string okReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
