// Where the client finds its trusted CA certificates.
#pragma once

#include <string>

namespace http {

// A CA bundle file and a hashed certificate directory (OpenSSL's layout, a
// colon-separated list allowed); an empty text means that source is not used.
struct CaSource {
  std::string file;
  std::string dir;
};

// Reads SSL_CERT_FILE and SSL_CERT_DIR as OpenSSL does, each falling back to
// OpenSSL's default location, and keeps the sources that hold at least one
// certificate. Raises HttpError "No SSL/TLS CA certificates found." when none
// does, and "Failed to create TLS context" (or OpenSSL's text) when OpenSSL
// cannot make a client context.
CaSource findCaSource();

}  // namespace http
