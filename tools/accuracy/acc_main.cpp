// The accuracy report: every day of the program's years against ERFA, printed, and written to
// the Markdown file and the SVG plot named on the command line.
#include <cstdio>
#include <string>

#include "acc_compare.h"
#include "acc_report.h"

namespace {

constexpr int kFirstYear = 1902;  // the years the program's clock covers
constexpr int kLastYear = 2037;

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) std::fprintf(stderr, "%s: could not write\n", path);
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s REPORT.md PLOT.svg\n", argv[0]);
    return 2;
  }
  const acc::Sweep sweep = acc::RunSweep(kFirstYear, kLastYear, acc::ReferenceModel{});
  const std::string report = acc::MarkdownReport(sweep);
  std::fputs(report.c_str(), stdout);
  const bool md = WriteFile(argv[1], report);
  const bool svg = WriteFile(argv[2], acc::SvgPlot(sweep));
  return md && svg ? 0 : 1;
}
