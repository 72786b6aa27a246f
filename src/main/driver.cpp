#include "main/driver.h"

#include <new>
#include <optional>
#include <utility>

#include "html/reader.h"
#include "json/reader.h"
#include "main/builtin_rules.h"
#include "main/json_stage.h"
#include "memory/freed_blocks.h"
#include "output/output.h"
#include "report/error.h"
#include "scrap/descriptor.h"
#include "scrap/extraction.h"

namespace {

// The values of the run, each set once.
struct RunValues {
  http::Client client;
  std::string url;
  std::string html;             // the page text as received; the tree and collected texts view it
  ::html::Tree node;            // the page's element tree
  DescriptorList entry;         // the two built-in rules with what they collect
  std::string_view jsonString;  // the JSON text, as collected in entry
  json::Tree jsonNode;          // its JSON tree
};
RunValues run;

// Frees what value holds now.
template <typename Value>
void release(Value& value) {
  std::exchange(value, Value{});
}

// Steps 3 to 8; an error stops them at once.
void guardedPart() {
  TRACE_PROC();
  memory::keepFreedBlocks();
  run.html = http::get(run.client, run.url);
  run.node = html::readHtml(run.html);
  run.entry = builtInRules();
  writeLine({"###########"});
  getEntryFromHtml(run.entry, run.node);
  // Nothing reads the element tree after the extraction: the collected texts
  // are views of the page or copies. Its storage goes before the JSON tree's.
  release(run.node);
  jsonStage(run.entry, run.jsonString, run.jsonNode);
}

// The page text of a complete run is left to the end of the process, which
// hands all of its memory back at once: unmapping a large page first only
// adds that time. The text stays reachable until then, in storage that is
// never destroyed.
void leaveToProcessEnd(std::string& page) {
  union Kept {
    Kept() {}
    ~Kept() {}
    std::string page;
  };
  static Kept kept;
  new (&kept.page) std::string(std::move(page));
}

// Runs after the guarded part whether it ended or failed.
void closeStep() {
  TRACE_PROC();
  release(run.jsonNode);
  release(run.jsonString);
  release(run.entry);
  release(run.node);
  http::closeClient(run.client);
}

}  // namespace

std::string listingUrl() {
  TRACE_PROC();
  return std::string("https://") + LISTING_HOST + "/immobilien/marktplatz/lenzburg/mieten" + "?" + "page=2";
}

int runListing(const std::string& listing, const http::ClientSettings& settings) {
  TRACE_PROC();
  try {
    run.client = http::createClient(settings);
  } catch (const Error& error) {
    writeReport(error);
    flushOutput();
    return 1;
  }
  run.url = listing;
  writeLine({"URL:"});
  writeLine({"given url is: ", run.url});

  std::optional<Error> pending;  // the error raised last
  try {
    guardedPart();
  } catch (const Error& error) {
    pending = error;
  }
  try {
    closeStep();
  } catch (const Error& error) {
    pending = error;
  }
  if (pending) {
    writeReport(*pending);
    flushOutput();
    return 1;
  }
  leaveToProcessEnd(run.html);
  flushOutput();
  return 0;
}
