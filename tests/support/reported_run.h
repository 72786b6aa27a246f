// Runs code in a child the way the driver runs its steps.
#pragma once

#include <functional>

#include "support/child_process.h"

// body() in a child with the fatal handlers installed: an Error it raises ends
// the child with the error's report on standard error and exit status 1;
// otherwise the child exits with status 0.
ChildResult runReported(const std::function<void()>& body, const ChildOptions& options = {});
