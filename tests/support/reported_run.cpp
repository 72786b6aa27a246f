/*
 * Hands runInChild() a lambda that turns the body's outcome into an exit status; only Error is
 * caught, so other exceptions leave the lambda.
 */
#include "support/reported_run.h"

#include "report/error.h"
#include "report/fatal.h"

ChildResult runReported(const std::function<void()>& body, const ChildOptions& options) {
  return runInChild(
      [&] {
        installFatalHandlers();
        try {
          body();
        } catch (const Error& error) {
          writeReport(error);
          return 1;
        }
        return 0;
      },
      options);
}
