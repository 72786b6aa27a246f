// OpenSSL's allocations, which libcurl's TLS layer makes on its behalf.
#pragma once

namespace http {

// Makes OpenSSL allocate through functions whose failed allocation takes the
// program's out-of-memory ending (the new handler) instead of an error of the
// TLS layer. Without a new handler OpenSSL sees the failure itself. Has effect
// only when called before OpenSSL's first allocation.
void routeOpenSslAllocations();

}  // namespace http
