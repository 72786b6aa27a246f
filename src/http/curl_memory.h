// The allocation functions libcurl is given (curl_global_init_mem). They note
// every failed allocation, so that libcurl's "Out of memory" can be told
// apart: a real allocation failure, or one of its size limits on what the
// server sends (a header line, a trailer), which it reports with the same code.
#pragma once

#include <cstddef>

namespace http::curl_memory {

void* allocate(std::size_t size);
void release(void* block);
void* reallocate(void* block, std::size_t size);
char* duplicate(const char* text);
void* allocateZeroed(std::size_t count, std::size_t size);

// Whether an allocation failed since the last forget(); note() records one
// made elsewhere for libcurl's sake (in a callback).
bool failed();
void note();
void forget();

}  // namespace http::curl_memory
