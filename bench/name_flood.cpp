// Reader time on one file, for bench/name_flood.py: reads FILE with the JSON
// or the HTML reader RUNS times and prints the best wall time in seconds.
//   name_flood json|html FILE [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "html/reader.h"
#include "json/reader.h"

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "json") != 0 && std::strcmp(argv[1], "html") != 0)) {
    std::fprintf(stderr, "usage: name_flood json|html FILE [RUNS]\n");
    return 2;
  }
  bool isJson = std::strcmp(argv[1], "json") == 0;
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::perror(argv[2]);
    return 1;
  }
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (isJson) {
      json::Tree tree = json::readJson(text);
      if (tree.root == nullptr) return 1;
    } else {
      html::Tree tree = html::readHtml(text);
      if (tree.root == nullptr) return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  std::printf("%.4f\n", best);
  return 0;
}
