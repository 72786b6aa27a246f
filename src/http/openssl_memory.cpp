#include "http/openssl_memory.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <new>

namespace http {
namespace {

// After a failed allocation, as in operator new: calls the new handler and
// tells the caller to try again; false when there is none.
bool retryAfterHandler() {
  std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) return false;
  handler();
  return true;
}

// Size 0 gives no block, as with OpenSSL's own functions.
void* sslMalloc(size_t size, const char*, int) {
  if (size == 0) return nullptr;
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    if (!retryAfterHandler()) return nullptr;
  }
}

void* sslRealloc(void* block, size_t size, const char*, int) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  for (;;) {
    if (void* longer = std::realloc(block, size)) return longer;
    if (!retryAfterHandler()) return nullptr;
  }
}

void sslFree(void* block, const char*, int) { std::free(block); }

}  // namespace

void routeOpenSslAllocations() { CRYPTO_set_mem_functions(sslMalloc, sslRealloc, sslFree); }

}  // namespace http
