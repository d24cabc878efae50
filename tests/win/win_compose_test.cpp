// Composition on a fresh machine, with the screen read back from video memory: which cells
// each operation draws, frames and titles, the hardware cursor, moves and the key filter.
#include "bios_data.h"
#include "kb.h"
#include "memory_map.h"
#include "win_fixture.h"

namespace {

using Compose = WinTest;

// A framed window whose interior is filled with its letter.
Window* Lettered(int16_t row, int16_t col, int16_t height, int16_t width, char letter) {
  // WinPrintChar writes into the current window, so w is selected for the fill and the caller's
  // selection is put back afterwards. The window is neither shown nor given a border here.
  Window* w = WinCreate(row, col, height, width, 0);
  Window* previous = WinSelect(w);
  for (int16_t r = 0; r < height; ++r) WinPrintChar(r, 0, width, -2, letter);
  WinSelect(previous);
  return w;
}

TEST_F(Compose, ShowingDrawsOnlyTheNewWindowAndHidingOnlyWhatItCovered) {
  Window* w = Lettered(3, 4, 2, 5, 'w');
  WinSetFrame(w, 0);
  // Marked after the setup, so only cells that WinShow writes lose the marker. The interior is
  // rows 3-4, columns 4-8; one frame cell on each side makes the outer rectangle 4 by 7.
  Mark();
  EXPECT_EQ(WinShow(w), 0);
  EXPECT_EQ(Drawn(), Rect(2, 3, 4, 7));
  EXPECT_EQ(Text(3, 4, 5), "wwwww");
  EXPECT_EQ(Char(2, 3), '\xDA');
  Mark();
  EXPECT_EQ(WinHide(w), 0);
  EXPECT_EQ(Drawn(), Rect(2, 3, 4, 7));
  EXPECT_EQ(Text(2, 3, 7), "       ");
}

TEST_F(Compose, DestroyingACoveredWindowDrawsNothing) {
  Window* under = Lettered(5, 5, 2, 4, 'u');
  Window* over = Lettered(4, 4, 5, 8, 'o');
  WinShow(under);
  WinShow(over);
  Mark();
  EXPECT_EQ(WinDestroy(under), 0);
  EXPECT_TRUE(Drawn().empty());
  // Uncovering a window draws the cells that pass to it, and only those.
  Window* left = Lettered(10, 10, 3, 6, 'l');
  Window* right = Lettered(10, 13, 3, 6, 'r');
  WinShow(left);
  WinShow(right);
  Mark();
  WinHide(right);
  // right covered columns 13 to 18 and left ends at column 15, so three columns pass to left and
  // three to the background.
  EXPECT_EQ(Drawn(), Rect(10, 13, 3, 6));
  EXPECT_EQ(Text(10, 13, 6), "lll   ");
}

TEST_F(Compose, RedrawAllDrawsEveryCellAndScreenOffDrawsNone) {
  Window* w = Lettered(1, 1, 2, 2, 'x');
  WinShow(w);
  Mark();
  WinRedrawAll();
  EXPECT_EQ(Drawn(), Rect(0, 0, 25, 80));
  // The result is the state before the call: 1 here, 0 at the next call.
  EXPECT_EQ(WinScreenOn(0), 1);
  Mark();
  WinHide(w);
  WinRepaint();
  WinSelect(nullptr);
  // With output off the text must still reach the background's image, or the repaint below could
  // not show it.
  WinPrintAt(20, 0, -2, "unseen");
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(WinScreenOn(1), 0) << "switching it on repaints";
  EXPECT_EQ(Drawn(), Rect(0, 0, 25, 80));
  EXPECT_EQ(Text(20, 0, 6), "unseen");
}

TEST_F(Compose, ThickFramesShowTheCharactersOnTheOuterRingAndTheFillInside) {
  Window* w = Lettered(5, 5, 2, 3, 'i');
  // The nine characters form a 3 by 3 grid: corners A, C, G and I, edges B, D, F and H, and E for
  // border cells inside the outer ring.
  WinSetBorder(w, 2, 2, 2, 2, "ABCDEFGHI", 0);
  WinShow(w);
  EXPECT_EQ(Text(3, 3, 7), "ABBBBBC");
  EXPECT_EQ(Text(4, 3, 7), "DEEEEEF");
  EXPECT_EQ(Text(5, 3, 7), "DEiiiEF");
  EXPECT_EQ(Text(6, 3, 7), "DEiiiEF");
  EXPECT_EQ(Text(7, 3, 7), "DEEEEEF");
  EXPECT_EQ(Text(8, 3, 7), "GHHHHHI");
}

TEST_F(Compose, TitlesGoToTheirFrameRowAtTheirAlignment) {
  AttrSetPc(3, 0x4E);
  struct Case {
    // Position 1 is the frame's first row and -1 its last; alignment 0 is left, 1 right and 2
    // centred.
    int16_t position, alignment;
    int row, col;
  };
  // A window 25 columns wide with a single frame: W = 27, from column 9.
  const Case cases[] = {
      {1, 2, 4, 9 + 7},        // centred: (27 - 12) / 2
      {1, 0, 4, 10},           // left, one in from the corner
      {1, 1, 4, 9 + 27 - 13},  // right, one in from the corner
      {-1, 2, 10, 16},         // bottom row
  };
  for (const Case& c : cases) {
    Window* w = WinCreate(5, 10, 5, 25, 0);
    WinSetFrame(w, 3);
    WinShow(w);
    WinSetTitle(w, c.position, c.alignment, "Twelve chars");
    EXPECT_EQ(Text(c.row, c.col, 12), "Twelve chars") << c.position << "/" << c.alignment;
    EXPECT_EQ(Attr(c.row, c.col), 0x4E);
    WinDestroy(w);
  }
  // A title longer than its frame stops at the frame and at the screen's edge.
  Window* w = WinCreate(1, 70, 2, 8, 0);
  WinSetFrame(w, 3);
  WinShow(w);
  WinSetTitle(w, 1, 0, "a title far too long for its frame");
  // The frame spans columns 69 to 78. The title starts at 70 and its nine visible characters
  // replace the right corner too; column 79 stays background. The literal is split because the hex
  // escape would otherwise take in the "a" after it.
  EXPECT_EQ(Text(0, 69, 11),
            "\xDA"
            "a title f ");
  EXPECT_EQ(Char(1, 0), ' ') << "nothing wraps onto the next row";
  WinDestroy(w);
  // Longer than the whole screen and centred: it starts left of the screen and is cut.
  w = WinCreate(1, 1, 2, 20, 0);
  WinSetFrame(w, 3);
  WinShow(w);
  const std::string wide(80, 'x');
  WinSetTitle(w, 1, 2, wide.c_str());
  EXPECT_EQ(Text(0, 0, 22), std::string(22, 'x'));
  EXPECT_EQ(Char(1, 0), '\xB3');
}

TEST_F(Compose, MovesClampStopAtTheEdgeAndRedrawOnlyWhenSomethingChanged) {
  Window* w = Lettered(5, 30, 3, 10, 'm');
  WinSetFrame(w, 0);
  WinShow(w);
  WinSelect(w);
  Mark();
  EXPECT_EQ(WinMove(1, 0, 0), 0);
  EXPECT_TRUE(Drawn().empty());
  // 30 + 40 would be column 70, but ten columns and the right frame cell fit only from 69.
  EXPECT_EQ(WinMove(1, 0, 40), 3);
  EXPECT_EQ(w->left, 69) << "the last column at which it fits with its frame";
  EXPECT_EQ(Text(5, 69, 11), "mmmmmmmmmm\xB3");
  EXPECT_EQ(Text(5, 29, 12), std::string(12, ' ')) << "the old place shows the background";
  struct Case {
    // Ops 0 and 1 move the window, 2 and 3 its view, 4 and 5 change its size; the even ones take
    // absolute values, the odd ones differences.
    int16_t op, dy, dx;
    int16_t top, left, height, width, view_row, view_col;
    // The result adds 2 when something changed and 1 when the request was clamped. The view sent
    // to 9,9 stops at 0,3 and gives 3; growing by 30 rows at the image's full height gives 1; the
    // unknown op 9 gives 0.
    int16_t result;
  };
  // The order matters: each row starts from the state the row before it left.
  const Case cases[] = {
      {0, 2, 3, 2, 3, 3, 10, 0, 0, 2}, {1, 1, 1, 3, 4, 3, 10, 0, 0, 2},
      {4, 2, 5, 3, 4, 2, 5, 0, 0, 2},  {5, 1, 2, 3, 4, 3, 7, 0, 0, 2},
      {2, 9, 9, 3, 4, 3, 7, 0, 3, 3},  {3, 0, -1, 3, 4, 3, 7, 0, 2, 2},
      {5, 30, 0, 3, 4, 3, 7, 0, 2, 1}, {9, 1, 1, 3, 4, 3, 7, 0, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinMove(c.op, c.dy, c.dx), c.result) << "op " << c.op;
    EXPECT_EQ(w->top, c.top) << "op " << c.op;
    EXPECT_EQ(w->left, c.left) << "op " << c.op;
    EXPECT_EQ(w->height, c.height) << "op " << c.op;
    EXPECT_EQ(w->width, c.width) << "op " << c.op;
    EXPECT_EQ(w->view_row, c.view_row) << "op " << c.op;
    EXPECT_EQ(w->view_col, c.view_col) << "op " << c.op;
  }
  WinSelect(nullptr);
  EXPECT_EQ(WinMove(1, 1, 1), 0) << "the background never moves";
}

TEST_F(Compose, CursorFollowsIntoTheViewOrIsParkedBelowTheScreen) {
  Window* w = WinCreate(2, 2, 10, 20, 0);
  // The image keeps its ten rows while the window shows four of them, on screen rows 2 to 5. Set
  // before WinShow, so nothing needs redrawing.
  w->height = 4;
  WinShow(w);
  WinSelect(w);
  int16_t row = 0;
  int16_t col = 0;
  WinSetCursor(1, 3);
  WinPlaceCursor();
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 5);
  WinSetCursor(5, 3);  // below the view of rows 0 to 3
  WinPlaceCursor();
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 25) << "a window that does not follow its cursor parks it";
  EXPECT_EQ(col, 0);
  w->flags = static_cast<int16_t>(w->flags | WinFollowCursor);
  WinPlaceCursor();
  EXPECT_EQ(w->view_row, 2) << "scrolled down by half the height";
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 2 + 5 - 2);
  WinSetCursor(0, 3);  // above the view: no scroll back
  WinPlaceCursor();
  EXPECT_EQ(w->view_row, 2);
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 25);
  // A covered cell is not visible either.
  Window* cover = WinCreate(2, 2, 1, 1, 0);
  WinShow(cover);
  // w is still current, since showing cover does not select it. With view_row at 2, image cell 2,0
  // lies on screen cell 2,2, under cover.
  WinSetCursor(2, 0);
  WinPlaceCursor();
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 25);
  int16_t r0 = 0;
  int16_t c0 = 0;
  // The origin is where image cell 0,0 would fall on the screen: top 2 less view_row 2 gives 0.
  WinOrigin(&r0, &c0);
  EXPECT_EQ(r0, 0);
  EXPECT_EQ(c0, 2);
  EXPECT_EQ(WinCellVisible(2, 2), 0);
  EXPECT_EQ(WinCellVisible(2, 3), 1);
  EXPECT_EQ(WinCellVisible(6, 3), 0) << "below the shown rows";
  WinTrackCursor(0);
  // Image cell 3,3 is in view and uncovered, so with tracking on the cursor would move to screen
  // row 3.
  WinSetCursor(3, 3);
  WinPlaceCursor();
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 25) << "tracking off: the cursor stays";
}

TEST_F(Compose, OutputMethodsGiveTheSameScreen) {
  std::vector<uint16_t> screens[3];
  for (int16_t method = 0; method < 3; ++method) {
    VidSetOutputMethod(method);
    Window* a = Lettered(3, 3, 5, 30, 'a');
    Window* b = Lettered(5, 10, 6, 20, 'b');
    WinSetFrame(a, 0);
    WinSetBorder(b, 1, 2, 1, 2, "+-+| |+-+", 0);
    WinSetTitle(b, 1, 2, "B");
    WinShow(a);
    WinShow(b);
    WinSelect(a);
    WinPrintAt(0, 0, 0, "%s %d", "method", method);
    WinHide(b);
    WinShow(b);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) screens[method].push_back(Screen(r, c));
    WinDestroy(a);
    WinDestroy(b);
    // A blank screen here means no cells of this pass can leak into the next method's comparison.
    WinRedrawAll();
    for (int r = 0; r < 25; ++r) ASSERT_EQ(Text(r, 0, 80), std::string(80, ' '));
  }
  // The method's digit differs; everything else must agree.
  auto without_digit = [](std::vector<uint16_t> s) {
    // Window a starts at row 3, column 3, and "method " takes seven cells, so the digit is at
    // column 10.
    s[static_cast<size_t>(3 * 80 + 10)] = 0;
    return s;
  };
  EXPECT_EQ(without_digit(screens[0]), without_digit(screens[1]));
  EXPECT_EQ(without_digit(screens[0]), without_digit(screens[2]));
}

TEST_F(Compose, KeyTableMovesTheWindowAndScrollLockSelectsTheMarkedKeys) {
  Window* w = WinCreate(5, 5, 6, 20, 0);
  w->height = 3;
  w->width = 10;
  WinShow(w);
  WinSelect(w);
  uint16_t table[WinKeyCount] = {};
  // The index is the action and the value is the key that triggers it.
  for (int i = 0; i < WinKeyCount; ++i) table[i] = static_cast<uint16_t>(0x300 + i);
  table[1] = 0x8101;  // "right" only while Scroll Lock is on
  EXPECT_EQ(WinKeyControl(0x301), 0x301) << "no table: keys pass";
  // The table is used in place, not copied: the later write to table[0] takes effect without
  // another call.
  WinSetKeyTable(table);
  EXPECT_EQ(WinKeyTable(), table);
  EXPECT_EQ(WinKeyControl(0x101), 0x101);
  EXPECT_EQ(w->left, 5);
  // Bit 0x10 of the BIOS shift flags is the Scroll Lock state. A result of 0 means the key was
  // consumed.
  bus::Poke8(pc::map::kBiosDataSeg, pc::bda::kShiftFlags, 0x10);
  EXPECT_EQ(WinKeyControl(0x101), 0);
  EXPECT_EQ(w->left, 6);
  EXPECT_EQ(WinKeyControl(0x300), 0x300) << "unmarked keys do not match under the lock";
  bus::Poke8(pc::map::kBiosDataSeg, pc::bda::kShiftFlags, 0);
  struct Step {
    uint16_t key;
    int16_t top, left, height, width;
  };
  // Each step continues from the last. Key 0x316 switches the step size: 0x302 moves down by 1
  // before it and by 5 after it, and a second 0x316 restores 1. Corner moves depend on the size:
  // 25 - 3 = 22 and 80 - 11 = 69. The last two keys grow the window to its 6 by 20 image.
  const Step steps[] = {
      {0x300, 4, 6, 3, 10},  {0x302, 5, 6, 3, 10},   {0x303, 5, 5, 3, 10},  {0x316, 5, 5, 3, 10},
      {0x302, 10, 5, 3, 10}, {0x316, 10, 5, 3, 10},  {0x30A, 10, 5, 4, 10}, {0x309, 10, 5, 4, 11},
      {0x308, 10, 5, 3, 11}, {0x30F, 22, 69, 3, 11}, {0x30C, 0, 0, 3, 11},  {0x30D, 22, 0, 3, 11},
      {0x30E, 0, 69, 3, 11}, {0x30C, 0, 0, 3, 11},   {0x314, 0, 0, 3, 20},  {0x315, 0, 0, 6, 20},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(WinKeyControl(s.key), 0) << std::hex << s.key;
    EXPECT_EQ(w->top, s.top) << std::hex << s.key;
    EXPECT_EQ(w->left, s.left) << std::hex << s.key;
    EXPECT_EQ(w->height, s.height) << std::hex << s.key;
    EXPECT_EQ(w->width, s.width) << std::hex << s.key;
  }
  // Installed as the keyboard layer's second filter: a table key is consumed on the way.
  table[0] = 0x108;  // the Up key
  EXPECT_EQ(WinKeyFilter(1), 0);
  // The Up key must vanish in the filter, so the one KbGetKey call returns the x queued behind it.
  host.Key(0x4800);
  host.Key(0x2D78);
  EXPECT_EQ(KbGetKey(), 'x');
  EXPECT_EQ(w->top, 0) << "already at the top: clamped";
  WinMove(0, 5, 5);
  host.Key(0x4800);
  host.Key(0x2D78);
  EXPECT_EQ(KbGetKey(), 'x');
  EXPECT_EQ(w->top, 4);
  EXPECT_EQ(WinKeyFilter(0), 1);
  host.Key(0x4800);
  EXPECT_EQ(KbGetKey(), 0x108) << "removed again";
}

}  // namespace
