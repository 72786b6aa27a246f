// The driver on the URL given as the only argument, in a process started as
// the program starts: whole runs against the test server from a fresh process
// (with OpenSSL not yet used, descriptors as the test leaves them).
#include "main/driver.h"
#include "main/process_start.h"

int main(int argc, char** argv) {
  startProcess();
  if (argc != 2) return 2;
  return runListing(argv[1], http::ClientSettings{});
}
