// Whole runs of the driver in a child against the local TLS server.
#pragma once

#include <string>

#include "http/client.h"
#include "support/child_process.h"

inline const std::string kListingPath = "/immobilien/marktplatz/lenzburg/mieten?page=2";

// The driver's first two lines, naming url.
inline std::string urlLines(const std::string& url) { return "URL:\ngiven url is: " + url + "\n"; }

// runListing(url, settings) in a child started as the program starts, trusting
// the test CA; options.env is set after that and can change it.
ChildResult runListingInChild(const std::string& url, ChildOptions options = {},
                              const http::ClientSettings& settings = {});
