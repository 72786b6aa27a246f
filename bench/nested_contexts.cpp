// Extraction time on a page of nested context elements: `levels` div elements
// with the built-in context class, each inside the one before, and with
// `target` one target of the built-in rule at the bottom, which every context
// then visits. The extraction's trace goes to standard output; the seconds of
// reading and of extracting go to standard error.
//
//   nested_contexts LEVELS [target] > /dev/null
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "html/reader.h"
#include "main/builtin_rules.h"
#include "scrap/extraction.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "target") != 0)) {
    std::fprintf(stderr, "usage: nested_contexts LEVELS [target]\n");
    return 2;
  }
  long levels = std::strtol(argv[1], nullptr, 10);
  std::string page = "<body>";
  const std::string context = "<div class=\"css-19re50j\">";
  page.reserve(page.size() + context.size() * static_cast<std::size_t>(levels) + 64);
  for (long i = 0; i < levels; ++i) page += context;
  if (argc == 3) page += "<p class=\"css-svet6u\">x</p>";
  page += "<script type=\"application/json\">{}</script>";

  DescriptorList entry = builtInRules();

  auto start = std::chrono::steady_clock::now();
  html::Tree tree = html::readHtml(page);
  double read = secondsSince(start);
  start = std::chrono::steady_clock::now();
  getEntryFromHtml(entry, tree);
  double extract = secondsSince(start);
  std::fprintf(stderr, "levels %ld%s: page %zu bytes, read %.3f s, extract %.3f s\n", levels,
               argc == 3 ? " with a target" : "", page.size(), read, extract);
  return 0;
}
