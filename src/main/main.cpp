#include "main/driver.h"
#include "report/fatal.h"

// Arguments are ignored: the URL and everything else are built in. The driver
// is the outermost entry of the call trace.
int main() {
  installFatalHandlers();
  return runListing(listingUrl(), http::ClientSettings{});
}
