#include "memory/prefault.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// Whether every page of [begin, begin + size) is backed.
bool allBacked(char* begin, std::size_t size) {
  std::vector<unsigned char> present(size / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (mincore(begin, size, present.data()) != 0) return false;
  for (unsigned char p : present)
    if (!(p & 1)) return false;
  return true;
}

// Whether this system backs pages on request at all.
bool backsOnRequest() {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* p = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  bool backs = madvise(p, page, 23 /* MADV_POPULATE_WRITE */) == 0;
  munmap(p, page);
  return backs;
}

// Backed and unbacked pages mixed, ranges that start and end inside pages:
// every page comes backed and no byte changes.
TEST(Prefault, BacksThePagesAndKeepsTheBytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = 600;  // more than one chunk of the residency query
  void* mapped = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* region = static_cast<char*>(mapped);
  for (std::size_t i = 0; i < pages; i += 7) std::memset(region + i * page, static_cast<int>(i % 251 + 1), page);
  memory::prefault(region + 10, 0);
  memory::prefault(region + page / 2, pages * page - page);
  if (backsOnRequest()) {
    EXPECT_TRUE(allBacked(region, pages * page));
  }
  for (std::size_t i = 0; i < pages; ++i) {
    char expected = i % 7 == 0 ? static_cast<char>(i % 251 + 1) : 0;
    ASSERT_EQ(region[i * page], expected) << i;
    ASSERT_EQ(region[i * page + page - 1], expected) << i;
  }
  munmap(mapped, pages * page);
}

}  // namespace
