#include "main/driver.h"
#include "main/process_start.h"

// Arguments are ignored: the URL and everything else are built in. The driver
// is the outermost entry of the call trace.
int main() {
  startProcess();
  return runListing(listingUrl(), http::ClientSettings{});
}
