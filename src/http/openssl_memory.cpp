#include "http/openssl_memory.h"

#include <openssl/crypto.h>

#include <cstdlib>

#include "report/fatal.h"

namespace http {
namespace {

// A failed allocation runs the new handler and tries again, as operator new
// does. Size 0 gives no block, as with OpenSSL's own functions.
void* sslMalloc(size_t size, const char*, int) {
  if (size == 0) return nullptr;
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    if (!runNewHandler()) return nullptr;
  }
}

void* sslRealloc(void* block, size_t size, const char*, int) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  for (;;) {
    if (void* longer = std::realloc(block, size)) return longer;
    if (!runNewHandler()) return nullptr;
  }
}

void sslFree(void* block, const char*, int) { std::free(block); }

}  // namespace

void routeOpenSslAllocations() { CRYPTO_set_mem_functions(sslMalloc, sslRealloc, sslFree); }

}  // namespace http
