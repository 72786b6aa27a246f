/*
 * Finds out which of OpenSSL's two certificate sources really yields a certificate, by loading
 * from them into a temporary client context. The bundle file is tried as a whole, the directory
 * list entry by entry until one file loads. Only the paths are returned; what was loaded goes away
 * with the context.
 */
#include "http/ca_source.h"

#include <dirent.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "report/error.h"
#include "text/ascii.h"

namespace http {
namespace {

struct ContextDeleter {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct DirectoryDeleter {
  void operator()(DIR* stream) const { closedir(stream); }
};

// The environment variable named `variable` when set, else OpenSSL's default.
std::string configuredPath(const char* variable, const char* fallback) {
  TRACE_PROC();
  // A variable that is set but empty counts as set and gives an empty path, not the fallback. In a
  // process with raised privileges secure_getenv returns null, so the fallback applies.
  const char* value = secure_getenv(variable);
  return value != nullptr ? value : fallback;
}

// OpenSSL looks certificates up in a directory by subject hash: "1a2b3c4d.0".
bool isHashName(std::string_view name) {
  TRACE_PROC();
  std::size_t dot = name.find('.');
  // A name without a dot gives npos and fails here too; size 9 would be "1a2b3c4d." with no number
  // after the dot.
  if (dot != 8 || name.size() == 9) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // Several digits may follow the dot, as in "1a2b3c4d.12", while "1a2b3c4d.r0" is refused at
    // the "r".
    bool ok = i < 8 ? text::isAsciiHexDigit(c) : i == 8 || text::isAsciiDigit(c);
    if (!ok) return false;
  }
  return true;
}

// Whether one directory holds a hash-named file that loads as a certificate.
bool directoryHasCertificate(SSL_CTX* context, const std::string& dir) {
  TRACE_PROC();
  std::unique_ptr<DIR, DirectoryDeleter> stream(opendir(dir.c_str()));
  if (stream == nullptr) return false;
  while (dirent* item = readdir(stream.get())) {
    if (!isHashName(item->d_name)) continue;
    std::string path = dir + "/" + item->d_name;
    if (SSL_CTX_load_verify_file(context, path.c_str()) == 1) return true;
  }
  return false;
}

// Whether any directory of a colon-separated list holds a certificate.
bool anyDirectoryHasCertificate(SSL_CTX* context, const std::string& dirs) {
  TRACE_PROC();
  std::size_t start = 0;
  // For "/a:/b" start goes 0, 3, 6 and the loop ends past size 5. Empty entries, as in "/a::/b",
  // are skipped.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start && directoryHasCertificate(context, dirs.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

CaSource findCaSource() {
  TRACE_PROC();
  std::unique_ptr<SSL_CTX, ContextDeleter> context(SSL_CTX_new(TLS_client_method()));
  if (context == nullptr) {
    unsigned long code = ERR_get_error();
    // An empty error queue gives code 0, and a code may have no reason text; both lead to the
    // fixed message.
    const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
    throw HttpError(reason != nullptr ? reason : "Failed to create TLS context");
  }
  CaSource source;
  std::string file = configuredPath(X509_get_default_cert_file_env(), X509_get_default_cert_file());
  std::string dir = configuredPath(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
  if (SSL_CTX_load_verify_file(context.get(), file.c_str()) == 1) source.file = file;
  // The whole list is kept even when just one of its directories holds a certificate.
  if (anyDirectoryHasCertificate(context.get(), dir)) source.dir = dir;
  context.reset();
  // Failed probes leave entries in this thread's OpenSSL error queue, where a later reader could
  // take them for its own.
  ERR_clear_error();
  if (source.file.empty() && source.dir.empty()) throw HttpError("No SSL/TLS CA certificates found.");
  return source;
}

}  // namespace http
