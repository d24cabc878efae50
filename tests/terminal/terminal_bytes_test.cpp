// The screen writer and the session's bytes on real terminfo entries, one row per kind of
// terminal: what goes out must be what that terminal takes, with no padding left in, the
// bottom-right cell drawn where the terminal allows it, the colours of its class, and
// synchronized output only once the terminal has announced it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "screen_writer.h"
#include "term_caps.h"

namespace {

using pc::ColourEnv;
using pc::Palette;
using pc::ScreenState;
using pc::ScreenWriter;
using pc::TermCaps;

std::optional<TermCaps> Load(const char* term, bool utf8) {
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::optional<TermCaps> caps = pc::LoadTermCaps(term, fd, utf8);
  close(fd);
  return caps;
}

void Put(ScreenState& s, int row, int col, std::string_view text, uint8_t attr) {
  for (const char c : text) {
    s.cells[static_cast<size_t>(row * 80 + col++)] =
        static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(c));
  }
}

// Brown on black, bright white on blue, a box, and the last two cells of the screen.
ScreenState Picture() {
  ScreenState s;
  s.cells.fill(0x0720);
  s.cursor_type = 0x2000;
  Put(s, 0, 0, "B", 0x06);
  Put(s, 0, 1, "W", 0x1F);
  Put(s, 1, 0, "\xC9\xCD\xBB", 0x07);
  Put(s, 24, 78, "YZ", 0x07);
  return s;
}

struct Case {
  const char* term;
  bool utf8;
  ColourEnv env;
  Palette palette;
  const char* brown;   // the bytes that go before the B: its colours
  const char* white;   // and before the W
  const char* corner;  // the bytes that draw the last row's Y and Z; nullptr: no Z
  const char* box;     // the box's three glyphs
  bool alternate;      // the terminal has an alternate screen
  const char* title;   // what the setup starts with
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.term << (c.utf8 ? "" : " C"); }

constexpr ColourEnv kPlain{};
constexpr ColourEnv kTruecolour{.truecolour = true};
constexpr ColourEnv kTerminalColours{.terminal_colours = true, .truecolour = true};
constexpr ColourEnv kNoColour{.no_colour = true};

constexpr const char* kUtf8Box = "╔═╗";
constexpr const char* kXtermTitle = "\x1B[22;0t\x1B]2;orx\a";

const Case kCases[] = {
    {"vt100", true, kPlain, Palette::kMono, "", "\x1B[1m", "YZ", kUtf8Box, false, ""},
    {"vt220", false, kPlain, Palette::kMono, "", "\x1B[1m", "YZ", "\x1B(0lqk\x1B(B", false, ""},
    {"linux", true, kPlain, Palette::kColour8, "\x1B[33m\x1B[40m", "\x1B[1m\x1B[37m\x1B[44m", "YZ",
     kUtf8Box, false, ""},
    {"linux", true, kNoColour, Palette::kMono, "", "\x1B[1m", "YZ", kUtf8Box, false, ""},
    // Automatic margins without the deferred wrap: the Z goes one column early and the Y
    // is inserted in front of it, by insert-character or by insert mode.
    {"ansi", true, kPlain, Palette::kColour8, "\x1B[33m\x1B[40m", "\x1B[1m\x1B[37m\x1B[44m",
     "Y\x1B[25;79HZ\x1B[25;79H\x1B[1@Y", kUtf8Box, false, ""},
    {"cons25", true, kPlain, Palette::kColour8, "\x1B[33m\x1B[40m", "\x1B[1m\x1B[37m\x1B[44m",
     "Y\x1B[25;79HZ\x1B[25;79H\x1B[@Y", kUtf8Box, false, ""},
    {"pcansi", true, kPlain, Palette::kColour8, "\x1B[33m\x1B[40m", "\x1B[1m\x1B[37m\x1B[44m",
     nullptr, kUtf8Box, false, ""},
    {"screen", true, kPlain, Palette::kColour8, "\x1B[33m\x1B[40m", "\x1B[1m\x1B[37m\x1B[44m", "YZ",
     kUtf8Box, true, ""},
    {"tmux-256color", true, kPlain, Palette::kExact, "\x1B[38;5;130m\x1B[48;5;16m",
     "\x1B[38;5;231m\x1B[48;5;19m", "YZ", kUtf8Box, true, "\x1B[22;0t\x1B]0;orx\a"},
    {"xterm", true, kPlain, Palette::kColour8, "\x1B[33m\x1B[40m", "\x1B[1m\x1B[37m\x1B[44m", "YZ",
     kUtf8Box, true, kXtermTitle},
    {"xterm", true, kTruecolour, Palette::kExact, "\x1B[38;2;170;85;0m\x1B[48;2;0;0;0m",
     "\x1B[38;2;255;255;255m\x1B[48;2;0;0;170m", "YZ", kUtf8Box, true, kXtermTitle},
    {"xterm-256color", true, kPlain, Palette::kExact, "\x1B[38;5;130m\x1B[48;5;16m",
     "\x1B[38;5;231m\x1B[48;5;19m", "YZ", kUtf8Box, true, kXtermTitle},
    {"xterm-256color", true, kTruecolour, Palette::kExact, "\x1B[38;2;170;85;0m\x1B[48;2;0;0;0m",
     "\x1B[38;2;255;255;255m\x1B[48;2;0;0;170m", "YZ", kUtf8Box, true, kXtermTitle},
    {"xterm-256color", true, kTerminalColours, Palette::kColour16, "\x1B[33m\x1B[40m",
     "\x1B[97m\x1B[44m", "YZ", kUtf8Box, true, kXtermTitle},
};

class TerminalBytes : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalBytes, FitTheTerminal) {
  const Case& c = GetParam();
  std::optional<TermCaps> loaded = Load(c.term, c.utf8);
  if (!loaded) GTEST_SKIP() << "no terminfo entry for " << c.term << " (ncurses-term)";
  TermCaps caps = std::move(*loaded);
  const Palette palette = pc::ChoosePalette(caps, c.env);
  EXPECT_EQ(palette, c.palette);
  ScreenWriter writer(caps, palette);
  std::string frame;
  writer.Frame(Picture(), frame);
  const pc::SessionBytes session = pc::SessionBytesOf(caps, "orx");
  const std::string restore = session.restore_head + session.shape_reset + session.restore_tail;

  for (const std::string* bytes : {&std::as_const(frame), &session.setup, &restore}) {
    EXPECT_EQ(bytes->find("$<"), std::string::npos) << ::testing::PrintToString(*bytes);
    EXPECT_EQ(bytes->find("2026"), std::string::npos) << "not announced";
  }
  EXPECT_NE(frame.find(std::string(c.brown) + "B"), std::string::npos)
      << ::testing::PrintToString(frame.substr(0, 80));
  EXPECT_NE(frame.find(std::string(c.white) + "W"), std::string::npos)
      << ::testing::PrintToString(frame.substr(0, 80));
  if (palette == Palette::kMono) {
    EXPECT_FALSE(std::regex_search(frame, std::regex("\x1B\\[[34][0-9]m|[34]8;")));
  }
  EXPECT_NE(frame.find(c.box), std::string::npos) << ::testing::PrintToString(frame);
  if (c.corner != nullptr) {
    EXPECT_NE(frame.find(c.corner), std::string::npos)
        << ::testing::PrintToString(frame.substr(frame.size() - 60));
  } else {
    EXPECT_EQ(frame.find('Z'), std::string::npos) << "the corner stays blank";
    EXPECT_NE(frame.find('Y'), std::string::npos);
  }

  // Leaving clears the screen: before the alternate screen is left, or, without one, so
  // that the final rows are printed from the top left.
  EXPECT_EQ(session.setup.rfind(c.title, 0), 0u) << ::testing::PrintToString(session.setup);
  const size_t clear = restore.rfind(caps.clear);
  ASSERT_NE(clear, std::string::npos);
  if (c.alternate) {
    EXPECT_LT(clear, restore.rfind(caps.exit_screen));
  } else {
    EXPECT_TRUE(caps.exit_screen.empty());
    EXPECT_EQ(restore.substr(clear), caps.clear);
  }
  // The cursor goes back to the user's shape, DECSCUSR 0, where the terminal takes shapes.
  EXPECT_EQ(session.shape_reset, caps.cursor_block.empty() ? "" : "\x1B[0 q");
  if (*c.title != 0) {
    EXPECT_EQ(restore.substr(restore.size() - 7), "\x1B[23;0t");
  }

  writer.SetSynchronized(true);
  writer.Invalidate();
  frame.clear();
  writer.Frame(Picture(), frame);
  EXPECT_EQ(frame.rfind("\x1B[?2026h", 0), 0u);
  EXPECT_EQ(frame.substr(frame.size() - 8), "\x1B[?2026l");
  frame.clear();
  writer.Frame(Picture(), frame);
  EXPECT_EQ(frame, "") << "nothing changed: not even the synchronization";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalBytes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = std::to_string(param.index) + "_" + param.param.term;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
