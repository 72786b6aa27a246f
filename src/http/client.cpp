#include "http/client.h"

#include <curl/curl.h>

#include <netdb.h>
#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "http/ca_source.h"
#include "http/curl_memory.h"
#include "http/host_lookup.h"
#include "http/parsed_url.h"
#include "memory/prefault.h"
#include "report/error.h"
#include "report/fatal.h"

namespace http {
namespace {

// What one request brings back.
struct Response {
  CURL* handle = nullptr;           // the handle it runs on, which knows the status code it read
  std::string statusLine;           // the last status line received, e.g. "HTTP/1.1 200 OK\r\n"
  bool headerEnded = false;         // the blank line after the last header arrived
  bool statusExpected = true;       // the next header line starts a response
  bool statusNotHttp = false;       // a response began with a line other than "HTTP/..."
  std::string contentLength;        // the value of the response's first Content-Length header
  bool lengthsDiffer = false;       // a second Content-Length header gave another value
  bool lengthInvalid = false;       // a Content-Length header is not a decimal length libcurl reads as written
  bool switchingProtocols = false;  // a 101 response ended its header
  bool addressesGiven = false;      // libcurl has the host's addresses and must look nothing up
  std::string body;
  const char* backedBody = nullptr;  // the body's storage, backed with pages up to `backedEnd`
  std::size_t backedEnd = 0;
};

// libcurl reads a Content-Length up to the first character that is not a
// digit ("12abc", "1 2", "0x10"), allows a plus sign, and takes a value beyond
// its range as "up to the close". Only digits within that range are a length.
bool isValidLength(std::string_view value) {
  TRACE_PROC();
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return false;
  curl_off_t length = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  return error == std::errc() && end == value.data() + value.size();
}

// Content-Length headers that disagree leave the body's end open to two
// readings; libcurl would take the last one. Such a response, and one whose
// length is not valid, stops the transfer.
bool noteContentLength(Response& taken, std::string_view line) {
  TRACE_PROC();
  constexpr std::string_view kName = "content-length:";
  if (line.size() < kName.size() || strncasecmp(line.data(), kName.data(), kName.size()) != 0) return true;
  std::string_view value = line.substr(kName.size());
  std::size_t first = value.find_first_not_of(" \t");
  std::size_t last = value.find_last_not_of(" \t\r\n");
  value = first == std::string_view::npos || last < first ? std::string_view() : value.substr(first, last - first + 1);
  if (!isValidLength(value)) {
    taken.lengthInvalid = true;
    return false;
  }
  if (taken.contentLength.empty()) {
    taken.contentLength = value;
    return true;
  }
  taken.lengthsDiffer = value != taken.contentLength;
  return !taken.lengthsDiffer;
}

// A body of declared length gets its storage at once, so that a large page is
// not copied while it grows. A declared length beyond this is not trusted
// that far: the body then grows as it arrives.
constexpr std::size_t kLargestReservation = std::size_t{256} << 20;

void reserveDeclaredLength(Response& taken) {
  TRACE_PROC();
  std::size_t declared = 0;
  const std::string& text = taken.contentLength;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), declared);
  if (error == std::errc() && end == text.data() + text.size())
    taken.body.reserve(std::min(declared, kLargestReservation));
}

// The storage of a large body is backed with pages a megabyte ahead of the
// bytes that arrive, which costs less than a page fault for every page; never
// further ahead, so what a declared length costs still comes with the bytes.
constexpr std::size_t kBackedAhead = std::size_t{1} << 20;

void backBodyAhead(Response& taken, std::size_t arriving) {
  std::string& body = taken.body;
  if (body.capacity() < kBackedAhead) return;
  if (body.data() != taken.backedBody) {
    taken.backedBody = body.data();
    taken.backedEnd = body.size();
  }
  std::size_t needed = body.size() + arriving;
  if (needed <= taken.backedEnd) return;
  std::size_t end = std::min(body.capacity(), needed + kBackedAhead);
  memory::prefault(body.data() + taken.backedEnd, end - taken.backedEnd);
  taken.backedEnd = end;
}

// The callbacks run inside libcurl, which no exception may cross: a failed
// allocation stops the transfer and is taken up once libcurl has returned.
size_t takeBody(char* data, size_t size, size_t count, void* response) {
  TRACE_PROC();
  Response& taken = *static_cast<Response*>(response);
  try {
    if (taken.body.empty()) reserveDeclaredLength(taken);
    if (taken.body.capacity() - taken.body.size() >= size * count) backBodyAhead(taken, size * count);
    taken.body.append(data, size * count);
  } catch (const std::bad_alloc&) {
    curl_memory::note();
    return 0;
  }
  return size * count;
}

// libcurl hands over each header line; a status line starts a new response
// (an interim 1xx one is replaced by the final one). libcurl takes a first
// line such as "http/1.1 404 Not Found" for an ordinary header and the
// response for a 200; such a response stops the transfer here. After a 101
// libcurl reads no further header and takes what follows as the body; as no
// request asks to switch protocols, that response stops the transfer too.
bool takeHeaderLine(Response& taken, std::string_view line) {
  TRACE_PROC();
  if (line.starts_with("HTTP/")) {
    taken.statusLine = line;
    taken.headerEnded = false;
    taken.statusExpected = false;
    taken.contentLength.clear();
    return true;
  }
  if (taken.statusExpected) {
    taken.statusNotHttp = true;
    return false;
  }
  if (line == "\r\n" || line == "\n") {
    taken.headerEnded = true;
    std::size_t code = taken.statusLine.find(' ') + 1;
    taken.statusExpected = code < taken.statusLine.size() && taken.statusLine[code] == '1';
    long status = 0;
    curl_easy_getinfo(taken.handle, CURLINFO_RESPONSE_CODE, &status);
    taken.switchingProtocols = status == 101;
    return !taken.switchingProtocols;
  }
  return taken.headerEnded || noteContentLength(taken, line);  // trailers after the header are not checked
}

size_t takeHeader(char* data, size_t size, size_t count, void* response) {
  TRACE_PROC();
  try {
    if (!takeHeaderLine(*static_cast<Response*>(response), std::string_view(data, size * count))) return 0;
  } catch (const std::bad_alloc&) {
    curl_memory::note();
    return 0;
  }
  return size * count;
}

// "HTTP/1.1 404 Not Found\r\n" -> "404 Not Found"
std::string statusText(const std::string& statusLine) {
  TRACE_PROC();
  std::size_t start = statusLine.find(' ');
  if (start == std::string::npos) return statusLine;
  std::size_t end = statusLine.find_last_not_of("\r\n");
  return statusLine.substr(start + 1, end == std::string::npos || end < start ? 0 : end - start);
}

template <typename Value>
void setOption(CURL* handle, CURLoption option, Value value) {
  TRACE_PROC();
  CURLcode code = curl_easy_setopt(handle, option, value);
  if (code != CURLE_OK) throw HttpError(std::string("cannot set up the HTTP client: ") + curl_easy_strerror(code));
}

void appendHeader(curl_slist*& list, const std::string& header) {
  TRACE_PROC();
  curl_slist* longer = curl_slist_append(list, header.c_str());
  if (longer == nullptr) throw HttpError("cannot set up the HTTP client: out of memory");
  list = longer;
}

// libcurl calls this before it would look a host up itself, also for an
// address literal, which needs no thread. A host whose addresses it was given
// and yet looks up is refused, so that no resolver thread ever starts; libcurl
// then reports that the host could not be resolved.
int startResolver(void*, void*, void* response) {
  TRACE_PROC();
  return static_cast<Response*>(response)->addressesGiven ? 1 : 0;
}

struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One request of url; transport failures raise libcurl's message. The host is
// looked up here, on the calling thread, and its addresses handed to libcurl.
Response performOnce(Client& client, const std::string& url) {
  TRACE_PROC();
  Response response;
  response.handle = client.handle;
  HostLookup lookup = lookUpHost(url);
  if (lookup.failure == EAI_MEMORY) outOfMemory();
  if (lookup.failure != 0) throw HttpError("Could not resolve host: " + lookup.host);
  std::unique_ptr<curl_slist, ListDeleter> addresses;
  if (!lookup.entry.empty()) {
    addresses.reset(curl_slist_append(nullptr, lookup.entry.c_str()));
    if (addresses == nullptr) outOfMemory();
    response.addressesGiven = true;
  }
  char message[CURL_ERROR_SIZE] = "";
  setOption(client.handle, CURLOPT_URL, url.c_str());
  setOption(client.handle, CURLOPT_RESOLVE, addresses.get());
  setOption(client.handle, CURLOPT_WRITEDATA, &response);
  setOption(client.handle, CURLOPT_HEADERDATA, &response);
  setOption(client.handle, CURLOPT_RESOLVER_START_DATA, &response);
  setOption(client.handle, CURLOPT_ERRORBUFFER, message);
  curl_memory::forget();
  CURLcode code = curl_easy_perform(client.handle);
  setOption(client.handle, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  setOption(client.handle, CURLOPT_RESOLVE, static_cast<curl_slist*>(nullptr));
  if (code != CURLE_OK && curl_memory::failed()) outOfMemory();
  if (response.statusNotHttp) throw HttpError("response status line is not HTTP");
  if (response.lengthsDiffer) throw HttpError("response with differing Content-Length headers");
  if (response.lengthInvalid) throw HttpError("response with an invalid Content-Length header");
  if (response.switchingProtocols) throw HttpError(statusText(response.statusLine));
  // Without a failed allocation, libcurl's "Out of memory" is its limit on a
  // header line or a chunked body's trailer line.
  if (code == CURLE_OUT_OF_MEMORY || std::strcmp(message, "Out of memory in chunked-encoding") == 0)
    throw HttpError(response.headerEnded ? "response trailer line too long" : "response header line too long");
  if (code != CURLE_OK) throw HttpError(message[0] != '\0' ? message : curl_easy_strerror(code));
  if (!response.headerEnded) throw HttpError("Connection closed inside the response header");
  return response;
}

long responseCode(CURL* handle) {
  TRACE_PROC();
  long code = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

bool isRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// target without its user information: libcurl would send a user name and
// password given in a URL as an Authorization header. A URL that libcurl's
// parser cannot read, or that has none, is returned as it is.
std::string withoutUserInfo(const char* target) {
  TRACE_PROC();
  ParsedUrl url(curl_url());
  if (url == nullptr) outOfMemory();
  CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, target, CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
  if (code == CURLUE_OUT_OF_MEMORY) outOfMemory();
  if (code != CURLUE_OK) return target;
  bool userInfo = false;
  for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD}) {
    char* text = nullptr;
    code = curl_url_get(url.get(), part, &text, 0);
    curl_free(text);
    if (code == CURLUE_OUT_OF_MEMORY) outOfMemory();
    if (code != CURLUE_OK) continue;
    userInfo = true;
    if (curl_url_set(url.get(), part, nullptr, 0) != CURLUE_OK) outOfMemory();
  }
  if (!userInfo) return target;
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) outOfMemory();
  std::string bare = text;
  curl_free(text);
  return bare;
}

// The Location of the last response, resolved against its URL, without user
// information.
std::string redirectTarget(CURL* handle, const Response& response) {
  TRACE_PROC();
  char* target = nullptr;
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &target);
  if (target == nullptr) throw HttpError(statusText(response.statusLine) + ": redirect without a Location");
  return withoutUserInfo(target);
}

// libcurl's global state is set up once per process, before its first handle,
// with allocations routed through the functions above. It is never torn down:
// curl_global_cleanup must not run while another thread may use libcurl, and a
// client of static lifetime may still hold a handle when the process ends;
// the end of the process releases what it holds.
CURLcode initializeLibcurl() {
  static const CURLcode code =
      curl_global_init_mem(CURL_GLOBAL_DEFAULT, curl_memory::allocate, curl_memory::release, curl_memory::reallocate,
                           curl_memory::duplicate, curl_memory::allocateZeroed);
  return code;
}

// Frees what the client still holds and leaves it empty. Cleaning up the
// handle closes its connections; libcurl's OpenSSL layer sends close_notify on
// a connection whose handshake completed.
void release(Client& client) noexcept {
  if (client.handle != nullptr) curl_easy_cleanup(client.handle);
  curl_slist_free_all(client.headers);
  client.handle = nullptr;
  client.headers = nullptr;
}

}  // namespace

Client::Client(Client&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)),
      headers(std::exchange(other.headers, nullptr)),
      maxRedirects(other.maxRedirects) {}

Client& Client::operator=(Client&& other) noexcept {
  if (this != &other) {
    release(*this);
    handle = std::exchange(other.handle, nullptr);
    headers = std::exchange(other.headers, nullptr);
    maxRedirects = other.maxRedirects;
  }
  return *this;
}

Client::~Client() { release(*this); }

Client createClient(const ClientSettings& settings) {
  TRACE_PROC();
  CaSource trusted = findCaSource();
  CURLcode init = initializeLibcurl();
  if (init != CURLE_OK) throw HttpError(curl_easy_strerror(init));
  Client client;
  client.maxRedirects = settings.maxRedirects;
  client.handle = curl_easy_init();
  if (client.handle == nullptr) throw HttpError("cannot set up the HTTP client");
  CURL* handle = client.handle;
  setOption(handle, CURLOPT_NOSIGNAL, 1L);
  setOption(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  setOption(handle, CURLOPT_PROXY, "");  // no proxy, none taken from the environment either
  // Redirects are followed by get() itself; whatever the URL, only http
  // and https are ever opened (no file:, no other protocol).
  setOption(handle, CURLOPT_FOLLOWLOCATION, 0L);
  setOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  setOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // libcurl writes Host first, then these in order. The empty Accept drops
  // libcurl's own; no Accept-Encoding is sent, so the body comes as sent.
  appendHeader(client.headers, "Connection: Keep-Alive");
  appendHeader(client.headers, "user-agent: " + settings.userAgent);
  appendHeader(client.headers, "Accept:");
  setOption(handle, CURLOPT_HTTPHEADER, client.headers);
  setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  setOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  setOption(handle, CURLOPT_CAINFO, trusted.file.empty() ? nullptr : trusted.file.c_str());
  setOption(handle, CURLOPT_CAPATH, trusted.dir.empty() ? nullptr : trusted.dir.c_str());
  setOption(handle, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  setOption(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);                           // less than a byte a second ...
  setOption(handle, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);  // ... for this long
  setOption(handle, CURLOPT_WRITEFUNCTION, takeBody);
  setOption(handle, CURLOPT_HEADERFUNCTION, takeHeader);
  setOption(handle, CURLOPT_RESOLVER_START_FUNCTION, startResolver);
  return client;
}

std::string get(Client& client, const std::string& url) {
  TRACE_PROC();
  Response response = performOnce(client, url);
  for (int redirects = 0; redirects < client.maxRedirects && isRedirect(responseCode(client.handle)); ++redirects)
    response = performOnce(client, redirectTarget(client.handle, response));
  long code = responseCode(client.handle);
  if (code >= 400 && code <= 599) throw HttpError(statusText(response.statusLine));
  return std::move(response.body);
}

void closeClient(Client& client) {
  TRACE_PROC();
  release(client);
}

}  // namespace http
