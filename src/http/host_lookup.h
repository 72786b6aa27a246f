// Name lookup of a URL's host on the calling thread, for libcurl to use in
// place of its own resolver, which would start a thread for each lookup.
#pragma once

#include <string>

namespace http {

struct HostLookup {
  std::string host;  // the URL's host as libcurl shows it in messages
  int failure = 0;   // getaddrinfo's EAI_* code when the lookup failed, else 0
  // The CURLOPT_RESOLVE entry "host:port:address,address,..."; empty when
  // libcurl needs none: an address literal (which libcurl reads without a
  // lookup), a URL it will refuse before any lookup, or a failed lookup.
  std::string entry;
};

// Looks up the host of an http or https url with getaddrinfo, as libcurl's
// resolver would (any address family, stream sockets). A URL that libcurl's
// URL parser cannot read, and one of any other scheme, is left to libcurl.
HostLookup lookUpHost(const std::string& url);

}  // namespace http
