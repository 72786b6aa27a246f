// What the process sets up before the run.
#pragma once

// Holds closed standard descriptors, routes OpenSSL's allocations to the
// out-of-memory ending and installs the fatal handlers. Call first in main.
void startProcess();
