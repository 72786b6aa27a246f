#include "output/standard_descriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "support/child_process.h"

namespace {

// In a child with some of descriptors 0 to 2 closed: after the hold, each
// closed one is taken, writes to it fail with EBADF, a new descriptor gets a
// higher number, and an open one (standard error here) is untouched.
TEST(StandardDescriptors, ClosedOnesAreHeldAndStillFailWrites) {
  struct Case {
    const char* name;
    std::vector<int> closed;
  } cases[] = {
      {"standard output", {1}},
      {"standard input and output", {0, 1}},
      {"standard input", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildResult r = runInChild([&] {
      for (int fd : c.closed) close(fd);
      holdClosedStandardDescriptors();
      for (int fd : c.closed) {
        if (fcntl(fd, F_GETFD) == -1) return 2;
        errno = 0;
        if (write(fd, "x", 1) != -1 || errno != EBADF) return 3;
      }
      if (open("/dev/null", O_WRONLY) <= STDERR_FILENO) return 4;
      return write(STDERR_FILENO, "kept", 4) == 4 ? 0 : 5;
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "kept");
  }
}

}  // namespace
