// JSON reader and trace walk on the document embedded in generated listing
// pages (20 and 500 listings):
//   ReadJson / RapidJsonFullPrecision / RapidJson: parse rate of our reader
//     and of RapidJSON's DOM parse with comments and trailing commas, in full
//     precision (correctly rounded numbers, like ours) and in its default
//     precision, on the same bytes; "growth" is the memory the parsed tree
//     holds per byte of JSON.
//   Walk / WriteLines / WriteLinesStdio: the walk's output rate to /dev/null,
//     and loops that write the same output with one write(2) per line, or
//     one stdio write and flush per line.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "json/reader.h"
#include "main/walk.h"
#include "output/output.h"

namespace {

std::string pageJson(int listings) {
  std::ifstream in(std::string(JSON_BENCH_PAGES) + "/listings-" + std::to_string(listings) + ".html", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string page = s.str();
  const std::string open = "<script id=\"__NEXT_DATA__\" type=\"application/json\">";
  std::size_t begin = page.find(open);
  if (begin == std::string::npos) throw std::runtime_error("no __NEXT_DATA__ script in the page");
  begin += open.size();
  return page.substr(begin, page.find("</script>", begin) - begin);
}

const std::string& json(int listings) {
  static std::map<int, std::string> texts;
  auto it = texts.find(listings);
  if (it == texts.end()) it = texts.emplace(listings, pageJson(listings)).first;
  return it->second;
}

std::size_t heapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Standard output goes to `path` while it lives.
struct StdoutTo {
  explicit StdoutTo(const char* path) {
    std::fflush(stdout);
    flushOutput();
    saved = dup(STDOUT_FILENO);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  ~StdoutTo() {
    std::fflush(stdout);
    flushOutput();
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  int saved;
};

void ReadJson(benchmark::State& state) {
  const std::string& text = json(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    json::Tree tree = json::readJson(text);
    benchmark::DoNotOptimize(tree.root);
  }
  std::size_t before = heapInUse();
  json::Tree tree = json::readJson(text);
  state.counters["growth"] = static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// RapidJSON accepting what our reader accepts: comments and trailing commas.
constexpr unsigned kRapidFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

template <unsigned Flags>
void rapidJson(benchmark::State& state) {
  const std::string& text = json(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse<Flags>(text.data(), text.size());
    if (d.HasParseError()) state.SkipWithError("RapidJSON rejected the document");
    benchmark::DoNotOptimize(&d);
  }
  std::size_t before = heapInUse();
  rapidjson::Document d;
  d.Parse<Flags>(text.data(), text.size());
  state.counters["growth"] = static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Default precision: numbers may come out a little off the nearest double.
void RapidJson(benchmark::State& state) { rapidJson<kRapidFlags>(state); }

// Full precision: numbers correctly rounded, as our reader's are.
void RapidJsonFullPrecision(benchmark::State& state) {
  rapidJson<kRapidFlags | rapidjson::kParseFullPrecisionFlag>(state);
}

// The walk's whole output for a document.
const std::string& walkOutput(int listings) {
  static std::map<int, std::string> outputs;
  auto it = outputs.find(listings);
  if (it != outputs.end()) return it->second;
  std::string path = std::string(JSON_BENCH_PAGES) + "/walk-" + std::to_string(listings) + ".txt";
  {
    json::Tree tree = json::readJson(json(listings));
    StdoutTo file(path.c_str());
    main_loop(*tree.root, 0, "H");
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return outputs.emplace(listings, s.str()).first->second;
}

void Walk(benchmark::State& state) {
  int listings = static_cast<int>(state.range(0));
  std::size_t outputSize = walkOutput(listings).size();
  json::Tree tree = json::readJson(json(listings));
  {
    StdoutTo devNull("/dev/null");
    for (auto _ : state) main_loop(*tree.root, 0, "H");
  }
  state.counters["output/json"] = static_cast<double>(outputSize) / static_cast<double>(json(listings).size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * outputSize));
}

std::vector<std::string_view> outputLines(const std::string& output) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\n', at);
    end = end == std::string::npos ? output.size() : end + 1;
    lines.emplace_back(output.data() + at, end - at);
    at = end;
  }
  return lines;
}

// One write(2) per line.
void WriteLines(benchmark::State& state) {
  const std::string& output = walkOutput(static_cast<int>(state.range(0)));
  std::vector<std::string_view> lines = outputLines(output);
  {
    StdoutTo devNull("/dev/null");
    for (auto _ : state)
      for (std::string_view line : lines)
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

// One stdio write and flush per line, as line output does.
void WriteLinesStdio(benchmark::State& state) {
  const std::string& output = walkOutput(static_cast<int>(state.range(0)));
  std::vector<std::string_view> lines = outputLines(output);
  {
    StdoutTo devNull("/dev/null");
    for (auto _ : state)
      for (std::string_view line : lines) {
        fwrite_unlocked(line.data(), 1, line.size(), stdout);
        fflush_unlocked(stdout);
      }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

BENCHMARK(ReadJson)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJson)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJsonFullPrecision)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLines)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLinesStdio)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The program's standard output is fully buffered when redirected.
  setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
