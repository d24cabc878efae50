// The window stack on a fresh machine: start and stop, create, destroy, show, hide, select,
// frames, titles and fitting.
#include <string>

#include "sy_dos.h"
#include "win_fixture.h"

namespace {

using Stack = WinTest;

std::vector<Window*> Order() {
  std::vector<Window*> windows;
  for (Window* w = WinTop(); w != nullptr; w = WinNext(w)) windows.push_back(w);
  return windows;
}

TEST_F(Stack, StartMakesTheBackgroundCurrentHooksTheBiosAndCannotRunTwice) {
  EXPECT_EQ(WinSysActive(), 1);
  EXPECT_EQ(WinSysInit(), -1);
  Window* bg = WinBackground();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(Order(), std::vector<Window*>{bg});
  EXPECT_EQ(WinCurrent(), nullptr);
  EXPECT_EQ(bg->image->rows, 25);
  EXPECT_EQ(bg->image->cols, 80);
  EXPECT_NE(machine.Vector(0x10), (bus::FarPtr{VidBiosVectorSeg(), VidBiosVectorOff()}));
  // Function 0Fh is answered by the window system: the background's 80 columns, 25 rows.
  const bus::Regs r = Bios(0x0F00);
  EXPECT_EQ(bus::Hi(r.ax), 80);
  EXPECT_EQ(r.cx, 25);
}

TEST_F(Stack, StopGivesTheBiosBackAndLeavesTheScreenWithTheCursorOnRow23) {
  Window* w = WinCreate(2, 2, 3, 10, 0);
  WinShow(w);
  WinSelect(w);
  WinPrintAt(0, 0, -2, "kept");
  const bus::FarPtr saved{VidBiosVectorSeg(), VidBiosVectorOff()};
  WinSysTerm();
  EXPECT_EQ(WinSysActive(), 0);
  EXPECT_EQ(machine.Vector(0x10), saved);
  EXPECT_EQ(WinTop(), nullptr);
  EXPECT_EQ(Text(2, 2, 4), "kept");
  int16_t row = 0;
  int16_t col = 0;
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 23);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(WinScreenIsOn(), 0) << "the screen stays as it is";
  // The print engine writes through the BIOS again.
  WinPrintAt(5, 0, -2, "bios");
  EXPECT_EQ(Text(5, 0, 4), "bios");
  WinSysTerm();  // not active: nothing
}

TEST_F(Stack, UntrappedErrorGivesTheBiosBackBeforeItsMessageReachesTheScreen) {
  // A current window over the rows where the message goes: with interrupt 10h still taken
  // over, the message would land in its image at the window's cursor instead.
  Window* w = WinCreate(18, 10, 7, 60, 0);
  WinSetFrame(w, 0);
  WinShow(w);
  WinSelect(w);
  WinPrintAt(0, 0, -2, "window text");
  const bus::FarPtr bios{VidBiosVectorSeg(), VidBiosVectorOff()};
  const pc::RunResult result = RunProgram([] { SyCheckSig(nullptr, SySigWindow); });
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(machine.Vector(0x10), bios);
  EXPECT_EQ(WinSysActive(), 0);
  const std::string message = "Untrapped error : SyLongJmp (-257)";
  EXPECT_EQ(Text(23, 0, static_cast<int>(message.size())), message);
  EXPECT_EQ(Attr(23, 0), 0x70);
  EXPECT_EQ(Text(18, 10, 11), "window text") << "the windows stay on the screen";
  EXPECT_EQ(Char(17, 9), '\xDA');
}

TEST_F(Stack, CreateClampsTheSizeFitsTheWindowAndHidesItUnderTheBackground) {
  Mark();
  Window* w = WinCreate(5, 5, 0, 300, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Drawn().empty()) << "a new window is hidden";
  EXPECT_EQ(w->image->rows, 1);
  EXPECT_EQ(w->image->cols, 255);
  EXPECT_EQ(w->height, 1);
  EXPECT_EQ(w->width, 75) << "from column 5 to the right edge";
  EXPECT_EQ(w->view_col, 0);
  EXPECT_EQ(w->slot, 1);
  EXPECT_EQ(Order().back(), w);
}

TEST_F(Stack, ShowHideAndDestroyReorderTheStackAndRefuseStrangers) {
  Window* bg = WinBackground();
  Window* a = WinCreate(1, 1, 3, 3, 0);
  Window* b = WinCreate(2, 2, 3, 3, 0);
  EXPECT_EQ(Order(), (std::vector<Window*>{bg, a, b}));
  EXPECT_EQ(WinShow(b), 0);
  EXPECT_EQ(Order(), (std::vector<Window*>{b, bg, a}));
  Mark();
  EXPECT_EQ(WinShow(b), 0);
  EXPECT_TRUE(Drawn().empty()) << "already on top: nothing is recomposed";
  EXPECT_EQ(WinHide(nullptr), 0) << "null is the background";
  EXPECT_EQ(Order(), (std::vector<Window*>{b, a, bg}));
  EXPECT_EQ(WinUnlink(a), 0);
  EXPECT_NE(WinShow(a), 0);
  EXPECT_NE(WinHide(a), 0);
  EXPECT_NE(WinDestroy(a), 0);
  EXPECT_EQ(Order(), (std::vector<Window*>{b, bg}));
  WinAppend(a);
  EXPECT_EQ(WinDestroy(a), 0);
  // Every operation that takes a window checks it first, the stack's own links included.
  EXPECT_EQ(Trapped([&] { WinShow(a); }), SyErrBadSig) << "a destroyed window";
  EXPECT_EQ(Trapped([&] { WinUnlink(a); }), SyErrBadSig);
  EXPECT_EQ(Trapped([&] { WinAppend(a); }), SyErrBadSig);
  Window stranger{};  // never given the signature
  EXPECT_EQ(Trapped([&] { WinSelect(&stranger); }), SyErrBadSig);
}

TEST_F(Stack, EachWindowCarriesTheSlotThatWasCurrentWhileItWas) {
  Window* a = WinCreate(1, 1, 3, 3, 4);
  Window* b = WinCreate(2, 2, 3, 3, 5);
  EXPECT_EQ(WinSelect(nullptr), nullptr) << "the background was current already";
  EXPECT_EQ(WinSelect(a), nullptr);
  EXPECT_EQ(AttrCurrent(), 4);
  AttrSelect(9);  // chosen while a is current
  EXPECT_EQ(WinSelect(b), a);
  EXPECT_EQ(AttrCurrent(), 5);
  EXPECT_EQ(WinSelect(a), b);
  EXPECT_EQ(AttrCurrent(), 9);
  EXPECT_EQ(WinCurrent(), a);
  WinSetCursor(2, 7);
  int16_t row = 0;
  int16_t col = 0;
  WinGetCursor(&row, &col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 7) << "not clamped";
}

TEST_F(Stack, SelectingAWindowThatScrollsToItsCursorKeepsEverySlot) {
  // Placing b's cursor scrolls its view and redraws the stack, which selects every window
  // in turn; the slots must still end up where they belong.
  Window* a = WinCreate(1, 1, 3, 3, 4);
  Window* b = WinCreate(5, 5, 10, 10, 5);
  b->height = 2;
  b->flags = WinFollowCursor;
  b->cursor_row = 6;
  WinShow(a);
  WinShow(b);
  WinSelect(a);
  AttrSelect(7);
  EXPECT_EQ(WinSelect(b), a);
  EXPECT_EQ(b->view_row, 1) << "the view followed the cursor";
  EXPECT_EQ(AttrCurrent(), 5);
  EXPECT_EQ(a->slot, 7);
  WinSelect(a);
  EXPECT_EQ(AttrCurrent(), 7);
  EXPECT_EQ(b->slot, 5);
}

TEST_F(Stack, DestroyingTheCurrentWindowSelectsTheNewTop) {
  Window* a = WinCreate(1, 1, 3, 3, 0);
  Window* b = WinCreate(2, 2, 3, 3, 0);
  WinShow(a);
  WinShow(b);
  WinSelect(b);
  EXPECT_EQ(WinDestroy(b), 0);
  EXPECT_EQ(WinCurrent(), a);
  EXPECT_EQ(WinDestroy(a), 0);
  EXPECT_EQ(WinCurrent(), nullptr) << "the background is on top again";
}

TEST_F(Stack, BordersClampTheirThicknessesAndTitlesTheirPositionAndLength) {
  Window* w = WinCreate(5, 5, 5, 20, 0);
  EXPECT_EQ(WinSetTitle(w, 1, 0, "lost"), 0) << "no frame, no title";
  EXPECT_EQ(w->title_len, 0);
  EXPECT_EQ(w->flags & WinTitled, 0);

  WinSetBorder(w, 2, 1, 2, 1, WinDefaultFrame(), -1);
  EXPECT_EQ(w->frame_vert, 4);
  EXPECT_EQ(w->frame_horz, 2);
  EXPECT_EQ(w->height + w->frame_vert, 9);
  EXPECT_EQ(w->frame_slot, 0) << "-1 frames in the window's own slot";
  WinSetBorder(w, 30, 90, 30, 90, WinDefaultFrame(), 3);
  EXPECT_EQ(w->frame_top, 24);
  EXPECT_EQ(w->frame_vert, 25);
  EXPECT_EQ(w->frame_left, 79);
  EXPECT_EQ(w->frame_horz, 80);
  EXPECT_EQ(w->height, 0) << "no room left inside";

  WinSetFrame(w, 2);
  struct Case {
    int16_t given, stored;
  };
  for (const Case c : {Case{0, 1}, Case{7, 1}, Case{-5, -1}, Case{1, 1}, Case{-1, -1}}) {
    EXPECT_EQ(WinSetTitle(w, c.given, 0, "t"), 1);
    EXPECT_EQ(w->title_pos, c.stored) << "position " << c.given;
  }
  const std::string long_title(100, 'x');
  WinSetTitle(w, 1, 2, long_title.c_str());
  EXPECT_EQ(w->title_len, 80);
  EXPECT_EQ(w->title_align, 2);

  const char chars[] = "123456789";
  WinSetDefaultFrame("ab");
  EXPECT_EQ(std::string(WinDefaultFrame()), "ab");
  WinSetDefaultFrame("0123456789AB");
  EXPECT_EQ(std::string(WinDefaultFrame()), "012345678") << "nine characters at most";
  WinSetBorder(w, 1, 1, 1, 1, chars, 2);
  EXPECT_EQ(w->frame_chars[8], '9');
  // A shorter string is not read beyond its end: the missing characters are blanks.
  WinSetBorder(w, 1, 1, 1, 1, "ab", 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w->frame_chars), 9), "ab       ");
}

TEST_F(Stack, FitMovesTheWindowInModeZeroAndShrinksItOtherwise) {
  struct Case {
    int16_t mode, row, col, height, width;
    int16_t top, left, fit_height, fit_width, changed;
  };
  const Case cases[] = {
      {0, 24, 0, 3, 10, 22, 0, 3, 10, 1},   {1, 24, 0, 3, 10, 24, 0, 1, 10, 1},
      {0, 10, 75, 3, 10, 10, 70, 3, 10, 1}, {1, 10, 75, 3, 10, 10, 75, 3, 5, 1},
      {0, 3, 3, 3, 10, 3, 3, 3, 10, 0},
  };
  for (const Case& c : cases) {
    Window* w = WinCreate(0, 0, c.height, c.width, 0);
    w->top = c.row;
    w->left = c.col;
    EXPECT_EQ(WinFit(c.mode, w), c.changed) << "mode " << c.mode << " at " << c.row;
    EXPECT_EQ(w->top, c.top);
    EXPECT_EQ(w->left, c.left);
    EXPECT_EQ(w->height, c.fit_height);
    EXPECT_EQ(w->width, c.fit_width);
    WinDestroy(w);
  }
  // An image larger than the window: the view stays inside the image.
  Window* w = WinCreate(0, 0, 10, 40, 0);
  w->height = 4;
  w->view_row = 9;
  EXPECT_EQ(WinFit(0, w), 1);
  EXPECT_EQ(w->view_row, 6);
}

}  // namespace

namespace {

using StackStart = MachineTest;

TEST_F(StackStart, WithoutFarMemoryCreateFailsAndStartShutsDownAgain) {
  // The program's block cut back to its data segment, as far allocation does, and every
  // free paragraph above it taken, so no image can be had.
  SyDosSetBlock(static_cast<uint16_t>(SyDataSeg() + 0x1000 - SyPspSeg()));
  const uint16_t taken = SyDosAlloc(SyDosMaxAlloc());
  ASSERT_NE(taken, 0);
  const bus::FarPtr bios = machine.Vector(0x10);
  EXPECT_EQ(WinSysInit(), -1);
  EXPECT_EQ(WinSysActive(), 0);
  EXPECT_EQ(WinTop(), nullptr);
  EXPECT_EQ(machine.Vector(0x10), bios) << "never hooked";
  EXPECT_EQ(SySetTermHook(nullptr), nullptr) << "the termination hook was cleared";
  SyDosFree(taken);
  ASSERT_EQ(WinSysInit(), 0);
  const uint16_t again = SyDosAlloc(SyDosMaxAlloc());
  EXPECT_EQ(WinCreate(0, 0, 5, 5, 0), nullptr);
  EXPECT_EQ(WinTop(), WinBackground()) << "nothing was added to the stack";
  SyDosFree(again);
  EXPECT_NE(WinCreate(0, 0, 5, 5, 0), nullptr);
  WinSysTerm();
}

}  // namespace
