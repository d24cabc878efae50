// Build-time tool: the page's icons, drawn as the program draws its screen: cells of the
// font atlas (font_atlas.cpp's output) in the colour adapter's palette, each font pixel a
// whole square of the icon's pixels. A sun in one of the program's framed panels on its
// blue desktop.
//
//   icons ATLAS.bin OUT.png SIZE any|maskable
//
// "any" fits the picture to the square; "maskable" keeps it inside the circle of 40 % of the
// size that a launcher's mask may leave, with the desktop's blue out to the edges.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cell_style.h"

namespace {

constexpr int kCellW = 8, kCellH = 16;
constexpr int kCols = 5, kRows = 3;
constexpr size_t kCells = kCols * kRows;

// The picture: code page 437 codes and PC attribute bytes (background in the high nibble),
// as in the adapter's memory: one of the program's panels, black in a white double frame.
constexpr std::array<uint8_t, kCells> kCodes = {
    0xC9, 0xCD, 0xCD, 0xCD, 0xBB,  // ╔═══╗
    0xBA, 0x00, 0x0F, 0x00, 0xBA,  // ║ ☼ ║
    0xC8, 0xCD, 0xCD, 0xCD, 0xBC,  // ╚═══╝
};
constexpr uint8_t kFrame = 0x0F, kSun = 0x0E, kDesktop = 0x10;
constexpr std::array<uint8_t, kCells> kAttrs = {
    kFrame, kFrame, kFrame, kFrame, kFrame,  //
    kFrame, kSun,   kSun,   kSun,   kFrame,  //
    kFrame, kFrame, kFrame, kFrame, kFrame,  //
};

pc::Rgb Colour(int pc_colour) {
  return pc::CgaColour(pc::kAnsiOfPc[pc_colour & 7] + (pc_colour & 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
  Put32(png, static_cast<uint32_t>(crc));
}

// A PNG of `size` x `size` pixels in the adapter's sixteen colours: one palette index a
// byte, each row but the first filtered against the one above, which the whole-pixel
// scaling makes a row of zeros for most rows.
bool WritePng(const char* path, int size, const std::vector<uint8_t>& pixels) {
  const size_t side = static_cast<size_t>(size);
  std::vector<uint8_t> raw;
  for (size_t y = 0; y < side; ++y) {
    raw.push_back(y == 0 ? 0 : 2);  // filter: none, then "up"
    for (size_t x = 0; x < side; ++x) {
      const uint8_t above = y == 0 ? 0 : pixels[(y - 1) * side + x];
      raw.push_back(static_cast<uint8_t>(pixels[y * side + x] - above));
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
      Z_OK) {
    return false;
  }
  packed.resize(packed_size);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(size));
  Put32(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, filters, progressive
  std::vector<uint8_t> palette;
  for (int colour = 0; colour < 16; ++colour) {
    const pc::Rgb c = Colour(colour);
    palette.insert(palette.end(), {c.r, c.g, c.b});
  }
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", palette);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: icons ATLAS.bin OUT.png SIZE any|maskable\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> atlas((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (atlas.size() != 256 * kCellH) {
    std::fprintf(stderr, "icons: %s is not a font atlas of 256 glyphs\n", argv[1]);
    return 1;
  }
  const int size = std::atoi(argv[3]);
  const bool maskable = std::strcmp(argv[4], "maskable") == 0;
  if (size < kRows * kCellH || size > 4096 || (!maskable && std::strcmp(argv[4], "any") != 0)) {
    std::fprintf(stderr, "icons: bad size or purpose\n");
    return 2;
  }
  const int w = kCols * kCellW, h = kRows * kCellH;
  // The largest whole scale that fits: the square itself, or the mask's circle, which the
  // picture's corners must stay in (half its diagonal within 0.4 of the size).
  int scale = std::min(size / w, size / h);
  while (maskable && scale > 1 &&
         (scale * w) * (scale * w) + (scale * h) * (scale * h) >
             (8 * size / 10) * (8 * size / 10)) {
    --scale;
  }
  const int x0 = (size - scale * w) / 2, y0 = (size - scale * h) / 2;
  std::vector<uint8_t> pixels;  // PC colour numbers
  pixels.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int colour = kDesktop >> 4;
      const int px = x - x0, py = y - y0;
      if (px >= 0 && py >= 0 && px < scale * w && py < scale * h) {
        const int fx = px / scale, fy = py / scale;
        const size_t cell = static_cast<size_t>((fy / kCellH) * kCols + fx / kCellW);
        const uint8_t bits =
            atlas[size_t{kCodes[cell]} * kCellH + static_cast<size_t>(fy % kCellH)];
        const bool on = (bits & (0x80 >> (fx % kCellW))) != 0;
        colour = on ? kAttrs[cell] & 15 : kAttrs[cell] >> 4;
      }
      pixels.push_back(static_cast<uint8_t>(colour));
    }
  }
  if (!WritePng(argv[2], size, pixels)) {
    std::fprintf(stderr, "icons: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
