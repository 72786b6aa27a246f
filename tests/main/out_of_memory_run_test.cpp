// Whole runs in a fresh process under an address-space limit just below what
// the run needs: whichever allocation fails, OpenSSL's and libcurl's included,
// the run takes the out-of-memory ending.
#include <gtest/gtest.h>

#include "support/replies.h"
#include "support/sanitizer.h"
#include "support/served_run.h"
#include "support/test_ca_env.h"
#include "support/tls_server.h"

namespace {

constexpr std::size_t kStep = 64 << 10;

const std::string kPage = "<html><body><script type=\"application/json\">{\"a\":1}</script></body></html>";

TEST(OutOfMemoryRun, AnyFailedAllocationEndsWithOutOfMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit";
  // One reply for each run that gets as far as its request.
  TlsServer server({testPki().localhost, std::vector<ServerReply>(64, {okReply(kPage)})});
  auto runUnder = [&](std::size_t limit) {
    ChildOptions options{.memoryLimitBytes = limit};
    options.env = testCaEnv();
    return runProgram({DRIVER_BINARY, server.url(kListingPath)}, options);
  };

  // The smallest limit, in steps, under which the run completes: the place of
  // the range below it depends on the libraries' sizes, its width much less.
  std::size_t fails = 16 << 20, completes = 256 << 20;
  ChildResult complete = runUnder(completes);
  ASSERT_EQ(complete.exitStatus, 0) << complete.err;
  while (completes - fails > kStep) {
    std::size_t middle = (fails + completes) / 2 / kStep * kStep;
    (runUnder(middle).exitStatus == 0 ? completes : fails) = middle;
  }

  // Steps below it; on the machine they were chosen on, allocations there fail
  // in OpenSSL's SSL_read, SSL_connect and SSL_CTX_new, and in raising an error.
  for (std::size_t steps : {1, 2, 4, 6, 8, 10, 12}) {
    SCOPED_TRACE(std::to_string(steps) + " steps below");
    ChildResult result = runUnder(completes - steps * kStep);
    EXPECT_EQ(result.err, "out of memory\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(complete.out.starts_with(result.out)) << result.out;
  }
  server.finish();
}

}  // namespace
