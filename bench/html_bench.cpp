// Reads generated listing pages with our HTML reader and with libxml2's HTML
// parser, side by side: throughput of parsing alone and of parsing plus
// tearing the tree down, and the peak heap growth while a tree is built,
// relative to the page size.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "html/reader.h"

// The replaced operator new and delete below are malloc and free underneath.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Heap accounting, switched on only while a memory figure is taken: both our
// allocations (operator new) and libxml2's (xmlMemSetup) pass through here.
bool counting = false;
// Bytes held relative to the moment counting began. Signed, because freeing a block obtained
// before that moment can take it below zero.
long long current = 0;
long long peak = 0;

// Adds what malloc_usable_size reports rather than the size asked for, since countedFree is given
// no size and must subtract exactly what was added here.
void* countedMalloc(std::size_t size) {
  void* p = std::malloc(size);
  if (counting && p != nullptr) {
    current += static_cast<long long>(malloc_usable_size(p));
    if (current > peak) peak = current;
  }
  return p;
}

void countedFree(void* p) {
  if (counting && p != nullptr) current -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

// Counts a resize as the old block leaving and the new one arriving. The old size has to be taken
// first, because realloc may release that block.
void* countedRealloc(void* p, std::size_t size) {
  if (counting && p != nullptr) current -= static_cast<long long>(malloc_usable_size(p));
  void* q = std::realloc(p, size);
  if (counting && q != nullptr) {
    current += static_cast<long long>(malloc_usable_size(q));
    if (current > peak) peak = current;
  }
  return q;
}

char* countedStrdup(const char* s) {
  std::size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(countedMalloc(n));
  if (p != nullptr) std::memcpy(p, s, n);
  return p;
}

// Each page is read from disk on first use and kept for the rest of the run, so the callers' loops
// time no file access. Slot 0 holds the 20-listing page and slot 1 serves one other count, here
// 500. Empty text means not yet loaded, so an empty or unreadable file ends the program.
const std::string& page(int listings) {
  static std::string pages[2];
  std::string& text = pages[listings == 20 ? 0 : 1];
  if (text.empty()) {
    std::string path = std::string(HTML_BENCH_PAGE_DIR) + "/listings-" + std::to_string(listings) + ".html";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    if (text.empty()) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
  }
  return text;
}

// Keeps libxml2 going through malformed markup and stops it from printing messages, which would be
// timed along with the parse.
constexpr int kLibxmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

htmlDocPtr libxmlRead(const std::string& text) {
  return htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kLibxmlOptions);
}

void ScraperParse(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    html::Tree tree = html::readHtml(text);
    benchmark::DoNotOptimize(tree.root);
    state.PauseTiming();
    // Replacing the tree while the clock is stopped keeps its release out of the figure; the
    // destructor at the end of the body then finds only an empty tree.
    tree = html::Tree();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ScraperParseTeardown(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The tree goes out of scope at the end of each iteration with the clock running, so its
    // release is timed.
    html::Tree tree = html::readHtml(text);
    benchmark::DoNotOptimize(tree.root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void LibxmlParse(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    htmlDocPtr doc = libxmlRead(text);
    benchmark::DoNotOptimize(doc);
    state.PauseTiming();
    xmlFreeDoc(doc);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void LibxmlParseTeardown(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    htmlDocPtr doc = libxmlRead(text);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Peak heap growth from before the parse until the tree stands, over the page size.
template <class Parse>
void reportPeak(benchmark::State& state, const std::string& text, Parse parse) {
  // `parse` is expected to switch counting off itself once the tree stands, before releasing it.
  // Each pass starts again from zero, so the counters describe the last one. For a page of
  // 2,000,000 bytes and a peak of 7,000,000 they read 2, 7 and 3.5.
  for (auto _ : state) {
    current = 0;
    peak = 0;
    counting = true;
    parse();
    counting = false;
  }
  state.counters["page_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_x_page"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

void ScraperMemory(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  reportPeak(state, text, [&] {
    html::Tree tree = html::readHtml(text);
    benchmark::DoNotOptimize(tree.root);
    counting = false;  // growth while building, not while tearing down
  });
}

void LibxmlMemory(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  reportPeak(state, text, [&] {
    htmlDocPtr doc = libxmlRead(text);
    benchmark::DoNotOptimize(doc);
    counting = false;
    xmlFreeDoc(doc);
  });
}

}  // namespace

// Replaces the global operator for the whole program. The standard array form calls it too, so
// array allocations are also counted.
void* operator new(std::size_t size) {
  void* p = countedMalloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }

BENCHMARK(ScraperParse)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(LibxmlParse)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ScraperParseTeardown)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(LibxmlParseTeardown)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ScraperMemory)->Arg(20)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LibxmlMemory)->Arg(20)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Has to come before any other libxml2 call, so that no block is obtained from one set of
  // functions and released through another.
  xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup);
  xmlInitParser();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  xmlCleanupParser();
  return 0;
}
