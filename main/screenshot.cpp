// Draws the program's start-up screen as an SVG picture: the program runs on the headless
// host at a fixed instant (local 15 March 1990, 12:00:00, arguments "8 149.62 0") until it
// waits for a key in the menu; the cells of video memory are then drawn with the colour
// adapter's palette in a monospace font, each glyph pinned to its cell. The same screen goes
// to standard output as text.
//
//   orrerix_screenshot docs/screen.svg
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cp437.h"
#include "headless.h"
#include "machine.h"
#include "orrerix.h"
#include "screen_look.h"
#include "sy_dos.h"

namespace {

constexpr int kRows = pc::kScreenRows, kCols = pc::kScreenMaxCols;
constexpr int kCellW = 10, kCellH = 20, kFontPx = 17, kBaseline = 15;

// The colour adapter's colour of attribute colour 0..15, as SVG writes it.
std::string Colour(int index) {
  const pc::Rgb c = pc::kAdapterColours[static_cast<size_t>(index & 15)];
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
  return hex;
}

std::string Escaped(std::string_view glyph) {
  if (glyph == "&") return "&amp;";
  if (glyph == "<") return "&lt;";
  if (glyph == ">") return "&gt;";
  if (glyph == "\"") return "&quot;";
  return std::string(glyph);
}

std::string Svg(const pc::HeadlessHost& host) {
  std::string svg;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\">\n",
                kCols * kCellW, kRows * kCellH, kCols * kCellW, kRows * kCellH);
  svg += buf;
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  // Backgrounds: one path per colour, its rectangles the colour's runs along the rows, a run
  // that repeats the one above it lengthening that rectangle. Rectangles of one colour that
  // meet do so inside one shape, and the edges are crisp: a picture scaled by a fraction
  // (1.37, or a fractional device pixel ratio) would otherwise blend each run's edge with
  // the black below and show a dark seam between rows. Bit 7 is blink, so the background
  // has three bits.
  struct Run {
    int col, end, row, rows;
  };
  std::vector<Run> runs[8];
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols;) {
      const int bg = (host.Cell(row, col) >> 12) & 7;
      int end = col;
      while (end < kCols && ((host.Cell(row, end) >> 12) & 7) == bg) ++end;
      auto above = std::find_if(runs[bg].begin(), runs[bg].end(), [&](const Run& r) {
        return r.col == col && r.end == end && r.row + r.rows == row;
      });
      if (above != runs[bg].end()) {
        ++above->rows;
      } else {
        runs[bg].push_back({col, end, row, 1});
      }
      col = end;
    }
  }
  for (int bg = 1; bg < 8; ++bg) {
    if (runs[bg].empty()) continue;
    svg += "<path shape-rendering=\"crispEdges\" fill=\"";
    svg += Colour(bg);
    svg += "\" d=\"";
    for (const Run& r : runs[bg]) {
      std::snprintf(buf, sizeof buf, "M%d %dh%dv%dh-%dz", r.col * kCellW, r.row * kCellH,
                    (r.end - r.col) * kCellW, r.rows * kCellH, (r.end - r.col) * kCellW);
      svg += buf;
    }
    svg += "\"/>\n";
  }
  std::snprintf(buf, sizeof buf,
                "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
                "font-size=\"%d\" xml:space=\"preserve\">\n",
                kFontPx);
  svg += buf;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const uint16_t cell = host.Cell(row, col);
      const uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
      if (ch == ' ' || ch == 0 || ch == 0xFF) continue;
      std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" fill=\"%s\">", col * kCellW,
                    row * kCellH + kBaseline, Colour(cell >> 8).c_str());
      svg += buf;
      svg += Escaped(pc::cp437::ToUtf8(ch));
      svg += "</text>\n";
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s picture.svg\n", argv[0]);
    return 2;
  }
  pc::HeadlessHost host;
  host.SetTime(1990, 3, 15, 12, 0, 0);
  {
    pc::Machine machine(host);
    machine.SetCommandLine({"8", "149.62", "0"});
    // With no keys scripted the run ends where the menu waits for the first one.
    machine.Run([] { SyStart(OrrerixMain); });
    std::ofstream out(argv[1]);
    out << Svg(host);
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
      return 1;
    }
    for (int row = 0; row < kRows; ++row) {
      std::string line;
      for (int col = 0; col < kCols; ++col) {
        line += pc::cp437::ToUtf8(static_cast<uint8_t>(host.Cell(row, col) & 0xFF));
      }
      line.erase(line.find_last_not_of(' ') + 1);
      std::printf("%s\n", line.c_str());
    }
  }
  return 0;
}
