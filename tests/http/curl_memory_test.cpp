// libcurl's allocation functions: a failed allocation is noted, so that the
// client reports memory exhaustion and not one of libcurl's size limits.
#include "http/curl_memory.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "support/sanitizer.h"

namespace {

using namespace http;

// Each function goes through the same round: a small request succeeds and leaves no mark, then an
// impossible one returns null and sets it.
TEST(CurlMemory, EveryFailedAllocationIsNoted) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer ends the process on an impossible allocation";
  // With a 64-bit size_t this is 2^63 - 1. allocateZeroed asks for two of them, 2^64 - 2 bytes,
  // which does not wrap, so the size itself is what fails.
  const std::size_t impossible = static_cast<std::size_t>(-1) / 2;
  struct Case {
    const char* name;
    void* (*attempt)(std::size_t);
  } cases[] = {
      {"allocate", [](std::size_t size) { return curl_memory::allocate(size); }},
      {"reallocate", [](std::size_t size) { return curl_memory::reallocate(nullptr, size); }},
      {"allocateZeroed", [](std::size_t size) { return curl_memory::allocateZeroed(2, size); }},
  };
  for (const Case& c : cases) {
    // The previous round ended with a failure, whose mark would otherwise spoil the check after
    // the small request.
    curl_memory::forget();
    void* block = c.attempt(16);
    EXPECT_NE(block, nullptr) << c.name;
    EXPECT_FALSE(curl_memory::failed()) << c.name;
    curl_memory::release(block);
    EXPECT_EQ(c.attempt(impossible), nullptr) << c.name;
    EXPECT_TRUE(curl_memory::failed()) << c.name;
  }
  curl_memory::forget();
  char* copy = curl_memory::duplicate("text");
  EXPECT_STREQ(copy, "text");
  EXPECT_FALSE(curl_memory::failed());
  curl_memory::release(copy);
}

}  // namespace
