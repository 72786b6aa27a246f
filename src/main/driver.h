// The run: fetch the listing page, extract from it, walk its JSON document,
// close the client.
#pragma once

#include <string>

#include "http/client.h"

// The built-in listing URL: "https://" host "/immobilien/marktplatz/lenzburg/mieten?page=2".
std::string listingUrl();

// Performs the whole run against url with a client made from settings and
// returns the exit status: 0 after a complete run, 1 after an error, whose
// report has then gone to standard error. On return all of the run's standard
// output is written out, also a trace prefix that no line followed.
int runListing(const std::string& url, const http::ClientSettings& settings);
