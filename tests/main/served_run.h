// Whole runs of the driver in a child against the local TLS server.
#pragma once

#include <cstdlib>
#include <string>

#include "main/driver.h"
#include "main/process_start.h"
#include "support/child_process.h"
#include "support/test_pki.h"

inline const std::string kListingPath = "/immobilien/marktplatz/lenzburg/mieten?page=2";

inline std::string okReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// runListing(url) in a child that trusts the test CA, as the program runs it.
inline ChildResult runListingInChild(const std::string& url, const ChildOptions& options = {}) {
  return runInChild(
      [&] {
        setenv("SSL_CERT_FILE", testPki().caFile.c_str(), 1);
        setenv("SSL_CERT_DIR", "/nonexistent", 1);
        startProcess();
        return runListing(url, {});
      },
      options);
}

// The last line of text with its newline.
inline std::string lastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return "(no final newline) " + text;
  std::size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}
