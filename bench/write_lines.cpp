// Floor for the whole-run benchmark: writes a file's lines to standard output
// with one write(2) per line, as a program that flushes every line does. The
// file is read and split into lines first; only the write loop is timed, and
// its time is reported on standard error as "SECONDS BYTES LINES".
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_lines FILE\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::string data;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
  close(fd);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < data.size();) {
    std::size_t end = data.find('\n', start);
    end = end == std::string::npos ? data.size() : end + 1;
    lines.emplace_back(data.data() + start, end - start);
    start = end;
  }

  std::size_t written = 0;
  double begin = now();
  for (std::string_view line : lines) {
    ssize_t w = write(STDOUT_FILENO, line.data(), line.size());
    if (w != static_cast<ssize_t>(line.size())) {
      std::perror("write");
      return 1;
    }
    written += line.size();
  }
  double seconds = now() - begin;
  std::fprintf(stderr, "%.6f %zu %zu\n", seconds, written, lines.size());
  return 0;
}
