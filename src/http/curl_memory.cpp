/*
 * Wraps the C allocation functions so that a failed allocation sets one flag shared by the whole
 * program. The flag stays set until forget() clears it, so it tells about a piece of work only if
 * cleared before that work.
 */
#include "http/curl_memory.h"

#include <cstdlib>
#include <cstring>

namespace http::curl_memory {
namespace {

bool allocationFailed = false;

void* noted(void* block, std::size_t size) {
  // A null block for size 0 is a valid answer, not a failure.
  if (block == nullptr && size != 0) allocationFailed = true;
  return block;
}

}  // namespace

void* allocate(std::size_t size) { return noted(std::malloc(size), size); }
void release(void* block) { std::free(block); }
void* reallocate(void* block, std::size_t size) { return noted(std::realloc(block, size), size); }
// Size 1 stands for the terminating zero: even an empty text needs a block, so null always counts
// as a failure.
char* duplicate(const char* text) { return static_cast<char*>(noted(strdup(text), 1)); }
void* allocateZeroed(std::size_t count, std::size_t size) { return noted(std::calloc(count, size), count * size); }

bool failed() { return allocationFailed; }
void note() { allocationFailed = true; }
void forget() { allocationFailed = false; }

}  // namespace http::curl_memory
