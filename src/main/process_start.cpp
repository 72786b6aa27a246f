/*
 * Makes three process-wide setup calls in a fixed order.
 */
#include "main/process_start.h"

#include "http/openssl_memory.h"
#include "output/standard_descriptors.h"
#include "report/fatal.h"

void startProcess() {
  holdClosedStandardDescriptors();
  http::routeOpenSslAllocations();
  installFatalHandlers();
}
