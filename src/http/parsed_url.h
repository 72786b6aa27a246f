// A URL held in libcurl's URL parser, released with the owner.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace http {

struct ParsedUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using ParsedUrl = std::unique_ptr<CURLU, ParsedUrlDeleter>;

}  // namespace http
