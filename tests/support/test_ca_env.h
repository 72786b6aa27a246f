// The environment under which OpenSSL trusts the test CA and nothing else.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/scoped_env.h"
#include "support/test_pki.h"

// SSL_CERT_FILE naming the test CA's file, SSL_CERT_DIR naming no directory.
inline std::vector<std::pair<std::string, std::string>> testCaEnv() {
  return {{"SSL_CERT_FILE", testPki().caFile}, {"SSL_CERT_DIR", "/nonexistent"}};
}

// Sets testCaEnv() in this process until the end of the scope.
inline ScopedEnv trustTestCa() { return ScopedEnv(testCaEnv()); }
