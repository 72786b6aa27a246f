/*
 * Builds the child's environment, then runs start-up and the listing there, with the listing's
 * result as the lambda's return value.
 */
#include "support/served_run.h"

#include "main/driver.h"
#include "main/process_start.h"
#include "support/test_ca_env.h"

ChildResult runListingInChild(const std::string& url, ChildOptions options, const http::ClientSettings& settings) {
  auto env = testCaEnv();
  // Appended last, after the test CA's own entries.
  env.insert(env.end(), options.env.begin(), options.env.end());
  options.env = std::move(env);
  return runInChild(
      [&] {
        startProcess();
        return runListing(url, settings);
      },
      options);
}
