// Random sequences of window operations on a fresh machine per seed. After every step video
// memory must equal a plain composition of the stack written here: for each cell, the
// topmost window whose outer rectangle covers it, then its frame cell (title included) or
// its image cell through its view.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "attr.h"
#include "bus.h"
#include "headless.h"
#include "machine.h"
#include "vid.h"
#include "win.h"

namespace {

// The image cell as the image holds it: from the row buffer when that row is cached there,
// else from the far buffer. Reading it this way leaves the cache alone.
uint16_t ImageCell(const ScreenImage* image, int row, int col) {
  // The row buffer lies directly behind the ScreenImage structure, one 16-bit cell per column.
  if (image->cached_row == row) return reinterpret_cast<const uint16_t*>(image + 1)[col];
  // Rows follow one another at two bytes a cell: in an 80-column image, row 2, column 5 is 2 * 165
  // = 330 bytes from the start.
  return bus::Peek16(image->far_seg,
                     static_cast<uint16_t>(image->far_off + 2 * (row * image->cols + col)));
}

uint16_t FrameAttr(const Window& w) {
  // AttrGetByte reports on the selected slot, so the selection is changed and put back. Leaving it
  // changed would alter what the next random step prints with.
  const int16_t previous = AttrSelect(w.frame_slot);
  const uint16_t attr = AttrGetByte();
  AttrSelect(previous);
  return attr;
}

// Cells are 16-bit and unsigned, so a negative value can never equal one; that is why Reference
// returns an int.
constexpr int kNoWindow = -1;

// The reference composition of one cell, or kNoWindow where no window covers it, which the
// whole-screen background rules out.
int Reference(int row, int col) {
  // The list runs from the top window downwards, so the first one that covers the cell decides it.
  for (const Window* w = WinTop(); w != nullptr; w = w->next) {
    const int r0 = w->top - w->frame_top;
    const int c0 = w->left - w->frame_left;
    // frame_vert and frame_horz count both sides together, while frame_top and frame_left are only
    // the offset to the outer corner.
    const int rows = w->height + w->frame_vert;
    const int cols = w->width + w->frame_horz;
    if (row < r0 || row >= r0 + rows || col < c0 || col >= c0 + cols) continue;
    if (row >= w->top && row < w->top + w->height && col >= w->left && col < w->left + w->width)
      return ImageCell(w->image, w->view_row + row - w->top, w->view_col + col - w->left);
    const uint16_t attr = static_cast<uint16_t>(FrameAttr(*w) << 8);
    // The interior has already returned, so a title can appear only on border cells, even if its
    // row or length reaches further.
    if ((w->flags & WinTitled) != 0) {
      int title_row = r0 + w->title_pos - 1;
      // Makes -1 the last outer row: r0 - 2 + rows + 1 is r0 + rows - 1.
      if (w->title_pos < 0) title_row += rows + 1;
      // Right alignment, one cell in from the corner, is the default; alignment 3, which the
      // script also draws, stays here.
      int first = c0 + cols - w->title_len - 1;
      if (w->title_align == 0) first = c0 + 1;
      if (w->title_align == 2) {
        const int spare = cols - w->title_len;
        // Rounds down for titles wider than the frame too: a spare of -3 gives -2, where plain
        // division would give -1.
        first = c0 + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
      }
      if (row == title_row && col >= first && col < first + w->title_len)
        return static_cast<uint16_t>(attr | (w->title[col - first] & 0xFF));
    }
    const int rr = row - r0;
    const int cc = col - c0;
    // Picks a row and a column of the 3 by 3 character table; the bottom right corner is 6 + 2 =
    // 8. Only the outermost cells count as edges, so inner cells of a thick border use index 4.
    const int band = rr == 0 ? 0 : rr == rows - 1 ? 6 : 3;
    const int part = cc == 0 ? 0 : cc == cols - 1 ? 2 : 1;
    return static_cast<uint16_t>(attr | w->frame_chars[band + part]);
  }
  return kNoWindow;
}

// Lists the stack from the top down for the failure message; the assertion's stream is evaluated
// only when it fails.
std::string Describe() {
  std::ostringstream out;
  for (const Window* w = WinTop(); w != nullptr; w = w->next)
    out << "\n  " << (w == WinBackground() ? "bg " : "") << w->top << "," << w->left << " "
        << w->height << "x" << w->width << " frame " << w->frame_top << "/" << w->frame_left << "/"
        << w->frame_vert << "/" << w->frame_horz << " view " << w->view_row << "," << w->view_col
        << " image " << w->image->rows << "x" << w->image->cols;
  return out.str();
}

class Script {
 public:
  // One seed replays one run within the same build. Several Pick16 calls share an argument list,
  // whose evaluation order is up to the compiler.
  explicit Script(uint32_t seed) : rng_(seed) {}

  // Both bounds are included.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  int16_t Pick16(int low, int high) { return static_cast<int16_t>(Pick(low, high)); }

  // One random operation; says what it did.
  std::string Step(std::vector<Window*>& windows) {
    std::ostringstream what;
    const int op = Pick(0, 11);
    Window* any = windows.empty()
                      ? nullptr
                      : windows[static_cast<size_t>(Pick(0, static_cast<int>(windows.size()) - 1))];
    // Show, hide and select accept the null; border, title and destroy skip it.
    if (Pick(0, 5) == 0) any = nullptr;  // the background
    // The background keeps its whole-screen rectangle and no frame: a window created
    // behind it is not drawn until it is shown, which only holds while the background
    // covers every cell.
    Window* target = any;
    switch (op) {
      case 0:
        // Positions and sizes are drawn separately, so empty windows and ones reaching past the
        // screen are asked for too.
        if (windows.size() < 12) {
          Window* w =
              WinCreate(Pick16(0, 24), Pick16(0, 79), Pick16(0, 14), Pick16(0, 50), Pick16(0, 3));
          windows.push_back(w);
          // About half stay unshown, so that a later show, or an operation on a window not in
          // view, gets its turn.
          if (Pick(0, 1) == 0) WinShow(w);
          what << "create";
        }
        break;
      case 1:
        WinShow(any);
        what << "show";
        break;
      case 2:
        WinHide(any);
        what << "hide";
        break;
      case 3:
        WinSelect(any);
        what << "select";
        break;
      case 4: {
        const int16_t move = Pick16(0, 5);
        const bool absolute = move % 2 == 0;
        // Acts on the current window, not on the one picked above. Even moves take a position or
        // size, odd ones a difference.
        WinMove(move, absolute ? Pick16(0, 24) : Pick16(-6, 6),
                absolute ? Pick16(0, 79) : Pick16(-6, 6));
        what << "move " << move;
        break;
      }
      case 5:
        if (target == nullptr) break;
        WinSetBorder(target, Pick16(0, 2), Pick16(0, 2), Pick16(0, 2), Pick16(0, 2),
                     Pick(0, 1) == 0 ? WinDefaultFrame() : "123456789", Pick16(-1, 3));
        what << "border";
        break;
      case 6: {
        if (target == nullptr) break;
        const std::string title(static_cast<size_t>(Pick(0, 30)),
                                static_cast<char>('A' + Pick(0, 25)));
        WinSetTitle(target, Pick16(-3, 3), Pick16(0, 3), title.c_str());
        what << "title";
        break;
      }
      case 7:
        // The row and column can lie outside the current image, -1 means the cursor's, and the
        // line feed can make the window scroll.
        WinPrintAt(Pick16(-1, 15), Pick16(-1, 60), Pick16(-2, 3), "%s %d\tx\n",
                   Pick(0, 1) == 0 ? "word" : "longer words", Pick16(-999, 999));
        what << "print";
        break;
      case 8:
        for (int i = Pick(1, 40); i > 0; --i) {
          // Three values in 31 give a control character; the others give codes from 'a' + 3 up to
          // 'a' + 30.
          const int k = Pick(0, 30);
          bus::Regs r;
          r.ax = static_cast<uint16_t>(0x0E00 | (k == 0   ? '\n'
                                                 : k == 1 ? '\r'
                                                 : k == 2 ? '\b'
                                                          : 'a' + k));
          bus::Interrupt(0x10, r);
        }
        what << "teletype";
        break;
      case 9: {
        bus::Regs r;
        r.ax = static_cast<uint16_t>((Pick(0, 1) == 0 ? 0x0600 : 0x0700) | Pick(0, 4));
        r.bx = static_cast<uint16_t>(Pick(0, 0x7F) << 8);
        // The two corners are drawn independently, so the second may lie above or to the left of
        // the first.
        r.cx = bus::Word(static_cast<uint8_t>(Pick(0, 10)), static_cast<uint8_t>(Pick(0, 30)));
        r.dx = bus::Word(static_cast<uint8_t>(Pick(0, 20)), static_cast<uint8_t>(Pick(0, 60)));
        bus::Interrupt(0x10, r);
        what << "scroll";
        break;
      }
      case 10:
        if (Pick(0, 3) == 0) {
          VidClear();
          what << "clear";
        } else {
          bus::Regs r;
          r.ax = 0x0200;
          r.dx = bus::Word(static_cast<uint8_t>(Pick(0, 12)), static_cast<uint8_t>(Pick(0, 40)));
          bus::Interrupt(0x10, r);
          what << "cursor";
        }
        break;
      default:
        if (any != nullptr) {
          WinDestroy(any);
          // Drops the pointer at once, so no later step can pick a destroyed window.
          std::erase(windows, any);
          what << "destroy";
        }
        break;
    }
    return what.str();
  }

 private:
  std::mt19937 rng_;
};

TEST(WinRandom, ScreenEqualsThePlainCompositionAfterEveryStep) {
  constexpr uint32_t kSeeds = 150;
  constexpr int kSteps = 150;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    pc::HeadlessHost host;
    pc::Machine machine(host);
    // The four slots get 0x07, 0x18, 0x29 and 0x3A, all different, so a cell drawn with the wrong
    // slot fails the comparison.
    for (int16_t slot = 0; slot < 4; ++slot)
      AttrSetPc(slot, static_cast<uint16_t>(0x07 + 0x11 * slot));
    AttrSelect(0);
    ASSERT_EQ(WinSysInit(), 0);
    WinScreenOn(1);
    // Even seeds use method 0 and odd seeds method 1.
    VidSetOutputMethod(static_cast<int16_t>(seed % 2));
    Script script(seed);
    std::vector<Window*> windows;
    for (int step = 0; step < kSteps; ++step) {
      const std::string what = script.Step(windows);
      for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
          const int expect = Reference(r, c);
          // Stops at the first wrong cell: later steps build on this screen, so the step named
          // here is the one that broke it.
          ASSERT_EQ(host.Cell(r, c), expect) << "seed " << seed << " step " << step << " (" << what
                                             << ") at row " << r << " column " << c << Describe();
        }
      }
    }
    WinSysTerm();
  }
}

}  // namespace
