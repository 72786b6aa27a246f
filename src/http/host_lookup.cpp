/*
 * Turns a URL into a resolve entry: libcurl's URL parser splits it, getaddrinfo resolves the host,
 * and the addresses are joined into one text. A result with failure 0 and an empty entry means
 * that nothing had to be looked up. Running out of memory in the parser is reported as EAI_MEMORY,
 * like a failure of the lookup itself.
 */
#include "http/host_lookup.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

#include "http/parsed_url.h"
#include "report/error.h"

namespace http {
namespace {

struct AddressesDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// One part of a parsed URL; empty when the URL has none.
std::string urlPart(CURLU* url, CURLUPart part, unsigned int flags, bool& outOfMemory) {
  TRACE_PROC();
  char* text = nullptr;
  CURLUcode code = curl_url_get(url, part, &text, flags);
  // Only ever set here, so one flag can collect the outcome of several calls and be checked once
  // after them.
  if (code == CURLUE_OUT_OF_MEMORY) outOfMemory = true;
  std::string value = code == CURLUE_OK && text != nullptr ? text : "";
  curl_free(text);
  return value;
}

bool isAddressLiteral(const std::string& host) {
  TRACE_PROC();
  in_addr address;
  // The URL parser keeps the brackets around an IPv6 host, so the first character is enough to
  // tell one.
  return host.starts_with('[') || inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// "192.0.2.1" or "[2001:db8::1]"
std::string addressText(const addrinfo& item) {
  TRACE_PROC();
  char text[INET6_ADDRSTRLEN] = "";
  if (item.ai_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(item.ai_addr)->sin_addr, text, sizeof text);
    return text;
  }
  // Treats every family but AF_INET as IPv6, so the caller must filter out others first.
  inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(item.ai_addr)->sin6_addr, text, sizeof text);
  return std::string("[") + text + "]";
}

}  // namespace

HostLookup lookUpHost(const std::string& url) {
  TRACE_PROC();
  HostLookup lookup;
  ParsedUrl parsed(curl_url());
  if (parsed == nullptr) {
    lookup.failure = EAI_MEMORY;
    return lookup;
  }
  // The flags libcurl itself parses a transfer's URL with.
  CURLUcode code =
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
  if (code == CURLUE_OUT_OF_MEMORY) lookup.failure = EAI_MEMORY;
  if (code != CURLUE_OK) return lookup;
  bool outOfMemory = false;
  std::string scheme = urlPart(parsed.get(), CURLUPART_SCHEME, 0, outOfMemory);
  std::string host = urlPart(parsed.get(), CURLUPART_HOST, 0, outOfMemory);
  // With this flag a URL without a port yields its scheme's default, e.g. 443 for https; the entry
  // needs a port in any case.
  std::string port = urlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, outOfMemory);
  if (outOfMemory) {
    lookup.failure = EAI_MEMORY;
    return lookup;
  }
  if ((scheme != "http" && scheme != "https") || host.empty() || isAddressLiteral(host)) return lookup;
  lookup.host = host;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  lookup.failure = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  // Frees the list on every return below; after a failed lookup the pointer is null and the
  // deleter does not run.
  std::unique_ptr<addrinfo, AddressesDeleter> addresses(found);
  if (lookup.failure != 0) return lookup;
  std::string list;
  for (const addrinfo* item = found; item != nullptr; item = item->ai_next) {
    if (item->ai_family != AF_INET && item->ai_family != AF_INET6) continue;
    if (!list.empty()) list += ',';
    list += addressText(*item);
  }
  if (list.empty()) lookup.failure = EAI_NONAME;
  else lookup.entry = host + ":" + port + ":" + list;
  return lookup;
}

}  // namespace http
