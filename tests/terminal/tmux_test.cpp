// The real terminal host in a real terminal emulator: the video pattern program under an
// interactive shell in a tmux pane of 80 x 25, with TERM as tmux sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "tmux_pane.h"
#include "wav.h"

namespace {

// ANSI colour number of a PC colour 0-15 on a terminal with 16 colours or more.
int Ansi(int pc) {
  constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc & 7] + (pc & 8);
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) {
      GTEST_SKIP() << "tmux or dash is not installed; skipping the terminal tests";
    }
    FreshPane();
  }

  // A new pane, whose programs' writes to the terminal go to the file "output" as well.
  void FreshPane(int cols = 80, int rows = 25) {
    pane = std::make_unique<TmuxPane>(cols, rows);
    ASSERT_TRUE(pane->WaitForPrompt()) << pane->last();
    pane->RecordOutput(pane->dir() + "/output");
  }

  // Runs the pattern program from the shell; `env` goes into its environment, `redirect`
  // after its command. Returns once the whole pattern is on the screen, or `shown`.
  void StartPattern(const std::string& env = "LC_ALL=C.UTF-8", const std::string& redirect = "",
                    const std::string& shown = "") {
    StartProgram(ORX_TERM_PATTERN, shown.empty() ? "VIDEO PATTERN ok" : shown, env, redirect);
    if (shown.empty()) {
      ASSERT_TRUE(WaitForWholePattern()) << pane->last();
    }
  }

  // Runs `command` the same way; returns once `ready` is on the screen.
  void StartProgram(const std::string& command, const std::string& ready,
                    const std::string& env = "LC_ALL=C.UTF-8", const std::string& redirect = "") {
    const std::string& d = pane->dir();
    pane->Type("stty -g >" + d + "/before; sh -c 'echo $$ >" + d + "/pid; exec env " + env + " " +
               command + "' " + redirect + "\n");
    ASSERT_TRUE(Eventually([&] { return !ReadFile(d + "/pid").empty(); }));
    pid = std::stoi(ReadFile(d + "/pid"));
    ASSERT_TRUE(pane->WaitForText(ready)) << pane->last();
  }

  // The pattern's first text is on the screen long before its last: frames are drawn while
  // it is being written, and tmux may show a frame half read. The pattern places the cursor
  // last of all, and every frame places the cursor after its cells; so the pattern is whole
  // once the last row it draws is shown and the cursor sits where it put it.
  bool WaitForWholePattern() {
    return pane->WaitFor([&](const std::string& s) {
      return s.find("X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.") != std::string::npos &&
             pane->Display("#{cursor_x},#{cursor_y}") == "10,20";
    });
  }

  PaneScreen Screen() { return ParseCapture(pane->Capture(true), 80); }

  bool WaitForExit() {
    return Eventually([&] { return kill(pid, 0) != 0 && errno == ESRCH; });
  }

  // After the program has ended: its exit status as the shell saw it, and the terminal's
  // modes compared with those before it ran. The quotes keep the typed command from
  // matching what it prints.
  int ShellStatus() {
    const std::string& d = pane->dir();
    pane->Type("echo \"st\"\"atus=$?\"; stty -g >" + d + "/after; stty -a; echo \"sa\"\"ne\"\n");
    static const std::regex done("(^|\n)sane(\n|$)");
    EXPECT_TRUE(
        pane->WaitFor([](const std::string& s) { return std::regex_search(s, done); }, false, true))
        << pane->last();
    std::smatch m;
    static const std::regex status("status=([0-9]+)");
    if (!std::regex_search(pane->last(), m, status)) return -1;
    return std::stoi(m[1]);
  }

  void ExpectTerminalAsFound() {
    EXPECT_EQ(ReadFile(pane->dir() + "/after"), ReadFile(pane->dir() + "/before"));
    const std::string stty = pane->last();
    EXPECT_TRUE(std::regex_search(stty, std::regex("(^|\\s)icanon(\\s|$)"))) << stty;
    EXPECT_TRUE(std::regex_search(stty, std::regex("(^|\\s)echo(\\s|$)"))) << stty;
    // The normal screen, a visible cursor, normal keypad, no attribute left on.
    EXPECT_EQ(pane->Display("#{alternate_on},#{cursor_flag},#{keypad_cursor_flag}"), "0,1,0");
    EXPECT_EQ(pane->Capture(true).find('\x1B'), std::string::npos) << pane->Capture(true);
    // The unambiguous keys were asked for, and the last request turned them off again.
    EXPECT_TRUE(Eventually([&] {
      const std::string out = ReadFile(pane->dir() + "/output");
      const size_t on = out.rfind("\x1B[>4;2m");
      const size_t off = out.rfind("\x1B[>4m");
      return on != std::string::npos && off != std::string::npos && off > on;
    })) << "the key mode was left on";
  }

  // What the program left on the normal screen: the lines between its command and the
  // next prompt.
  std::string PrintedAfterExit() {
    const std::string all = pane->last();
    const size_t command = all.find("exec env");
    if (command == std::string::npos) return "<no command line>";
    const size_t begin = all.find('\n', command) + 1;
    const size_t prompt = all.find("\n$ ", begin - 1);
    return all.substr(begin, prompt == std::string::npos ? std::string::npos : prompt + 1 - begin);
  }

  std::unique_ptr<TmuxPane> pane;
  int pid = 0;
};

TEST_F(Terminal, PatternShowsCharactersColoursBlinkAndCursor) {
  StartPattern("LC_ALL=C.UTF-8 ORRERIX_COLORS=terminal");
  const PaneScreen s = Screen();
  ASSERT_GE(s.size(), 15u);
  const auto text = [&](int row, int col, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) {
      t += s[static_cast<size_t>(row)][static_cast<size_t>(col + i)].glyph;
    }
    return t;
  };
  EXPECT_EQ(text(3, 0, 4), "╔═══");
  EXPECT_EQ(text(9, 27, 3), "══╝");
  EXPECT_EQ(text(5, 2, 12), "Dec ↑ Dist ↓");
  EXPECT_EQ(text(7, 2, 9), "Temp 23°C");
  EXPECT_EQ(text(4, 42, 8), "→ east ←");
  EXPECT_EQ(text(6, 40, 1) + text(6, 55, 1) + text(6, 69, 1), "├┼┤");

  const auto& title = s[0][0];
  EXPECT_EQ(title.fg, Ansi(0xF));
  EXPECT_EQ(title.bg, Ansi(1));
  EXPECT_EQ(s[3][0].fg, Ansi(0xE));
  EXPECT_EQ(s[3][0].bg, Ansi(1));
  const auto& star = s[8][27];
  EXPECT_EQ(star.glyph, "*");
  EXPECT_TRUE(star.blink);
  EXPECT_FALSE(s[8][26].blink);
  for (int i = 1; i < 16; ++i) {  // 'A' in 00h is black on black
    SCOPED_TRACE(i);
    EXPECT_EQ(s[11][static_cast<size_t>(i)].glyph, std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(s[11][static_cast<size_t>(i)].fg, Ansi(i));
    EXPECT_EQ(s[11][static_cast<size_t>(i)].bg, 0);
    EXPECT_FALSE(s[11][static_cast<size_t>(i)].bold);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s[12][static_cast<size_t>(i)].bg, Ansi(i)) << i;
  EXPECT_EQ(s[14][0].bg, Ansi(4));
  EXPECT_EQ(s[14][1].bg, 0);

  // A hidden cursor stays wherever the last cell left it, so only its flag counts then.
  const std::string where = "#{cursor_x},#{cursor_y},#{cursor_flag}";
  EXPECT_EQ(pane->Display(where), "10,20,1");
  const struct {
    const char* key;
    const char* shown;
    std::string format;
    const char* cursor;
  } steps[] = {{"h", "key 2368", "#{cursor_flag}", "0"},
               {"u", "key 1675", where, "10,20,1"},
               {"o", "key 186F", "#{cursor_flag}", "0"}};
  for (const auto& step : steps) {
    pane->Type(step.key);
    ASSERT_TRUE(pane->WaitForText(step.shown)) << pane->last();
    EXPECT_TRUE(Eventually([&] { return pane->Display(step.format) == step.cursor; })) << step.key;
  }
}

TEST_F(Terminal, KeysReachTheProgramAsPcKeyWords) {
  StartPattern();
  const struct {
    const char* key;
    const char* word;
  } keys[] = {{"C-s", "1F13"}, {"C-q", "1011"},    {"F1", "3B00"},    {"F10", "4400"},
              {"Up", "4800"},  {"NPage", "5100"},  {"Enter", "1C0D"}, {"BSpace", "0E08"},
              {"Tab", "0F09"}, {"Escape", "011B"}, {"a", "1E61"}};
  for (const auto& k : keys) {
    pane->Keys({k.key});
    EXPECT_TRUE(pane->WaitForText(std::string("key ") + k.word)) << k.key << "\n" << pane->last();
  }
}

// The keys program lists the key words it reads through interrupt 16h; each key is sent
// once the one before has arrived, so that none runs into the next (an Esc would make the
// next key Alt with it). Once with the keys tmux sends by default, once with its extended
// keys, which the program asks for.
class Keys : public Terminal, public ::testing::WithParamInterface<bool> {};

TEST_P(Keys, EachTerminalKeyArrivesAsItsPcKeyWord) {
  if (GetParam()) pane->SetOption("extended-keys", "on");
  StartProgram(ORX_TERM_KEYS, "keys: 0");
  const struct {
    const char* key;
    const char* word;
  } keys[] = {{"F1", "3B00"},    {"F2", "3C00"},  {"F10", "4400"},    {"Escape", "011B"},
              {"Enter", "1C0D"}, {"Up", "4800"},  {"Down", "5000"},   {"Left", "4B00"},
              {"Right", "4D00"}, {"IC", "5200"},  {"DC", "5300"},     {"BSpace", "0E08"},
              {"C-a", "1E01"},   {"M-x", "2D00"}, {"C-Left", "7300"}, {"S-F1", "5400"},
              {"KP-", "4A2D"},   {";", "273B"},   {"Escape", "011B"}};
  std::string shown;
  int count = 0;
  for (const auto& k : keys) {
    pane->Keys({k.key});
    shown += std::string(count % 16 == 0 ? "\n" : " ") + k.word;
    ++count;
    const std::string want = "keys: " + std::to_string(count) + "\n" + shown;
    EXPECT_TRUE(pane->WaitForText(want)) << k.key << "\n" << pane->last();
  }
  pane->Type("q");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), 0);
  ExpectTerminalAsFound();
}

INSTANTIATE_TEST_SUITE_P(Terminal, Keys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "ExtendedKeys" : "PlainKeys";
                         });

// The menu's tone, SySound(1000, 5) (divisor 1331), through ALSA's default device routed
// to a WAV file: a square wave near 896 Hz for one or two steps of the DOS clock, at a
// moderate level, fading in and out, silence around it, and no more samples than the run's
// real time.
TEST_F(Terminal, TheSpeakerPlaysThroughTheSoundCard) {
  if (!std::ifstream(wav::kSystemConfig)) GTEST_SKIP() << "no ALSA configuration";
  const std::string wav_path = pane->dir() + "/tone.wav";
  const std::string config = wav::Config(pane->dir(), wav::FileDevice(wav_path));
  const auto began = std::chrono::steady_clock::now();
  StartProgram(std::string(ORX_TERM_KEYS) + " tone", "tone played",
               "LC_ALL=C.UTF-8 ALSA_CONFIG_PATH=" + config);
  pane->Type("q");
  ASSERT_TRUE(WaitForExit());
  const double run_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_EQ(ShellStatus(), 0);

  const wav::Sound sound = wav::Read(wav_path);
  ASSERT_EQ(sound.rate, 48000);
  ASSERT_EQ(sound.channels, 1);
  const std::vector<int16_t>& s = sound.samples;
  EXPECT_LE(static_cast<double>(s.size()), (run_s + 0.1) * sound.rate) << "a runaway stream";
  const std::vector<wav::Tone> tones = wav::Tones(sound);
  ASSERT_EQ(tones.size(), 1u);
  const wav::Tone& tone = tones[0];
  // Five hundredths on the DOS clock from the moment it stepped: one of its steps (55 ms, or
  // two when the first is the short one before a whole second), less the time the program
  // may have been held up before the tone began.
  EXPECT_GE(tone.ms(sound.rate), 40.0);
  EXPECT_LE(tone.ms(sound.rate), 115.0);
  EXPECT_NEAR(tone.hz, 1193182.0 / 1331, 5.0);

  const int peak = *std::max_element(s.begin(), s.end());
  EXPECT_GT(peak, 32767 / 10);
  EXPECT_LT(peak, 32767 / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i + 200 < tone.first || i > tone.last + 200) {
      ASSERT_EQ(s[i], 0) << "not silent at " << i;
    }
  }
  // No click: the tone fades in and out rather than jumping to or from full level.
  const auto nonzero = [](int16_t v) { return v != 0; };
  EXPECT_LT(std::abs(*std::find_if(s.begin(), s.end(), nonzero)), peak / 8);
  EXPECT_LT(std::abs(*std::find_if(s.rbegin(), s.rend(), nonzero)), peak / 8);
}

// Without a device, each tone rings the terminal's bell once.
TEST_F(Terminal, WithoutASoundDeviceTheToneRingsTheBell) {
  const std::string config = wav::Config(pane->dir(), "{ type hw; card 99 }");
  StartProgram(std::string(ORX_TERM_KEYS) + " tone", "tone played",
               "LC_ALL=C.UTF-8 ALSA_CONFIG_PATH=" + config);
  pane->Type("q");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), 0);
  // The bells outside operating system commands (the window title), which BEL ends.
  const std::string out = ReadFile(pane->dir() + "/output");
  int bells = 0;
  for (size_t at = 0; at < out.size(); ++at) {
    if (out.compare(at, 2, "\x1B]") == 0) {
      const size_t end = out.find_first_of("\a\x1B", at + 2);
      at = end == std::string::npos ? out.size() : end + (out[end] == '\a' ? 0 : 1);
    } else if (out[at] == '\a') {
      ++bells;
    }
  }
  EXPECT_EQ(bells, 1);
}

TEST_F(Terminal, ASmallWindowShowsTheNoticeAndGrowingRepaints) {
  StartPattern();
  pane->Resize(60, 20);
  ASSERT_TRUE(pane->WaitForText("Terminal too small: 80 x 25 needed, 60 x 20 here"))
      << pane->last();
  EXPECT_EQ(pane->Capture().find("VIDEO"), std::string::npos);
  // Typed at the notice, a key is dropped; whether tmux hands it over before the resize
  // below is not sure here, so the pseudo-terminal's test checks that. The program goes on.
  pane->Type("x");
  pane->Resize(80, 25);
  ASSERT_TRUE(pane->WaitForText("VIDEO")) << pane->last();
  pane->Type("z");
  ASSERT_TRUE(pane->WaitForText("key 2C7A")) << pane->last();
  const PaneScreen s = Screen();
  EXPECT_EQ(s[0][0].glyph + s[0][1].glyph, "VI");
  EXPECT_EQ(s[3][0].glyph, "╔");
  EXPECT_EQ(pane->Capture().find("too small"), std::string::npos);
  pane->Type("e");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), 0);
  ExpectTerminalAsFound();
}

TEST_F(Terminal, CtrlZSuspendsWithTheTerminalRestoredAndFgRepaints) {
  StartPattern();
  pane->Keys({"C-z"});
  ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->last();
  EXPECT_EQ(pane->Display("#{alternate_on}"), "0");
  pane->Type("stty -g >" + pane->dir() + "/stopped; stty -a\n");
  ASSERT_TRUE(pane->WaitForText("icanon")) << pane->last();
  EXPECT_TRUE(Eventually([&] { return !ReadFile(pane->dir() + "/stopped").empty(); }));
  EXPECT_EQ(ReadFile(pane->dir() + "/stopped"), ReadFile(pane->dir() + "/before"));

  pane->Type("fg\n");
  ASSERT_TRUE(WaitForWholePattern()) << pane->last();
  EXPECT_EQ(Screen()[3][0].glyph, "╔");
  pane->Type("x");
  ASSERT_TRUE(pane->WaitForText("key 2D78")) << pane->last();
  pane->Type("q");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), 3);
  ExpectTerminalAsFound();
}

// Started too small and then resized to fit, the way out leaves nothing of the picture on
// the normal screen (tmux copies rows of the alternate screen there as it grows).
TEST_F(Terminal, NoRowsAreLeftBehindAfterAResizeAndAnExit) {
  FreshPane(60, 20);
  StartPattern("LC_ALL=C.UTF-8", "", "Terminal too small");
  pane->Resize(80, 25);
  ASSERT_TRUE(WaitForWholePattern()) << pane->last();
  pane->Type("e");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), 0);
  for (const char* piece : {"VIDEO", "RGB", "X.X", "║", "too small"}) {
    EXPECT_EQ(pane->last().find(piece), std::string::npos) << piece << "\n" << pane->last();
  }
  ExpectTerminalAsFound();
}

// A terminal without an alternate screen is cleared on the way out, so that the final rows
// stand alone from its top left, where the picture was.
TEST_F(Terminal, WithoutAnAlternateScreenTheFinalRowsStartAtTheTopLeft) {
  StartPattern("LC_ALL=C.UTF-8 TERM=linux");
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(WaitForExit());
  ASSERT_TRUE(pane->WaitFor([](const std::string& s) {
    return s.find("\n$") != std::string::npos;
  })) << pane->last();
  const std::string shown = pane->last();
  EXPECT_EQ(shown.find("VIDEO PATTERN ok\nRGB\n\n╔═══"), 0u) << shown;
  const size_t rows = shown.find("\nX.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.\n") + 1;
  EXPECT_NE(rows, 0u) << shown;
  EXPECT_EQ(shown.find("X.X.X"), rows) << "the picture itself is gone";
}

// A program in the background stops as it reaches for the terminal, as terminal programs
// do, whether it starts there or is sent there by bg; fg brings it forward, set up.
TEST_F(Terminal, InTheBackgroundItStopsAndFgBringsItForward) {
  for (const bool started_behind : {true, false}) {
    SCOPED_TRACE(started_behind ? "started with &" : "Ctrl-Z, then bg");
    if (started_behind) {
      const std::string& d = pane->dir();
      pane->RecordOutput(d + "/output");
      pane->Type("stty -g >" + d + "/before; sh -c 'exec env LC_ALL=C.UTF-8 " + ORX_TERM_PATTERN +
                 "' &\n");
    } else {
      StartPattern();
      pane->Keys({"C-z"});
      ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->last();
      pane->Type("bg\n");
    }
    // dash names the stop by its signal: SIGTTOU is "tty output".
    EXPECT_TRUE(Eventually([&] {
      pane->Type("jobs\n");
      return pane->WaitForText("(tty output)", 500);
    })) << pane->last();
    EXPECT_EQ(pane->Display("#{alternate_on}"), "0");

    pane->Type("fg\n");
    ASSERT_TRUE(WaitForWholePattern()) << pane->last();
    pane->Type("x");
    ASSERT_TRUE(pane->WaitForText("key 2D78")) << pane->last();
    pane->Type("q");
    // Typed before the program has given the terminal back, the shell's next command would
    // be flushed with the program's input: wait for the prompt after its last words.
    ASSERT_TRUE(pane->WaitFor([](const std::string& s) {
      return s.find("pattern ended\n$") != std::string::npos;
    })) << pane->last();
    EXPECT_EQ(ShellStatus(), 3);
    ExpectTerminalAsFound();
    FreshPane();
  }
}

TEST_F(Terminal, RedirectedStandardInputAndOutputKeepTheScreenOnTheTerminal) {
  StartPattern("LC_ALL=C.UTF-8", "</dev/null >" + pane->dir() + "/out");
  pane->Type("x");
  ASSERT_TRUE(pane->WaitForText("key 2D78")) << pane->last();
  pane->Type("q");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), 3);
  ExpectTerminalAsFound();
  EXPECT_EQ(ReadFile(pane->dir() + "/out"), "\npattern ended\n");
}

TEST_F(Terminal, NoColorGivesTheMonochromeAdapter) {
  StartPattern("LC_ALL=C.UTF-8 NO_COLOR=1");
  const PaneScreen s = Screen();
  for (const auto& row : s) {
    for (const PaneCell& cell : row) ASSERT_TRUE(cell.fg == -1 && cell.bg == -1);
  }
  EXPECT_EQ(s[11][0].glyph, " ");  // 00h: nothing shown
  EXPECT_EQ(s[11][8].glyph, " ");  // 08h
  EXPECT_TRUE(s[11][1].underline);
  EXPECT_FALSE(s[11][1].bold);
  EXPECT_TRUE(s[11][9].underline && s[11][9].bold);
  EXPECT_FALSE(s[11][7].underline || s[11][7].bold);
  EXPECT_TRUE(s[8][27].blink);
  EXPECT_EQ(s[3][0].glyph, "╔");
}

TEST_F(Terminal, OnAnEightColourTerminalTheBrightColoursAreBold) {
  StartPattern("LC_ALL=C.UTF-8 TERM=screen");
  const PaneScreen s = Screen();
  EXPECT_EQ(s[11][1].fg, 4);
  EXPECT_FALSE(s[11][1].bold);
  EXPECT_EQ(s[11][9].fg, 4);  // 09h, light blue
  EXPECT_TRUE(s[11][9].bold);
  EXPECT_EQ(s[0][0].fg, 7);  // 1Fh, white on blue
  EXPECT_TRUE(s[0][0].bold);
  EXPECT_EQ(s[0][0].bg, 4);
}

TEST_F(Terminal, TheTitleNamesTheProgramWhileItRunsAndComesBackAfter) {
  const std::string before = pane->Display("#{pane_title}");
  StartPattern();
  EXPECT_EQ(pane->Display("#{pane_title}"), "term_pattern");
  pane->Type("q");
  ASSERT_TRUE(WaitForExit());
  EXPECT_TRUE(Eventually([&] { return pane->Display("#{pane_title}") == before; }))
      << pane->Display("#{pane_title}");
}

// The colour adapter's sixteen colours, by PC colour number: the nearest entries of a
// 256-colour terminal (the default in tmux) and the 24-bit colours themselves.
constexpr int kNearest256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};
constexpr int kCgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST_F(Terminal, ColoursAreTheColourAdaptersOwn) {
  for (const bool truecolour : {false, true}) {
    SCOPED_TRACE(truecolour ? "24-bit" : "256 colours");
    StartPattern(truecolour ? "LC_ALL=C.UTF-8 COLORTERM=truecolor" : "LC_ALL=C.UTF-8");
    const PaneScreen s = Screen();
    ASSERT_GE(s.size(), 13u);
    for (size_t i = 1; i < 16; ++i) {  // 'A' + i in colour i on black
      SCOPED_TRACE(i);
      const PaneCell& fg = s[11][i];
      const PaneCell& bg = s[12][i < 8 ? i : 0];  // background i under a white letter
      if (truecolour) {
        EXPECT_EQ(fg.fg_rgb, kCgaRgb[i]);
        EXPECT_EQ(bg.bg_rgb, kCgaRgb[i < 8 ? i : 0]);
      } else {
        EXPECT_EQ(fg.fg, kNearest256[i]);
        EXPECT_EQ(bg.bg, kNearest256[i < 8 ? i : 0]);
      }
      EXPECT_FALSE(fg.bold) << "bright is a colour of its own";
    }
    pane->Type("q");
    ASSERT_TRUE(WaitForExit());
    FreshPane();
  }
}

TEST_F(Terminal, WithoutUtf8TheBoxesUseTheLineDrawingSet) {
  StartPattern("LC_ALL=C");
  const PaneScreen s = Screen();
  EXPECT_EQ(s[3][0].glyph, "l");
  EXPECT_TRUE(s[3][0].line_drawing);
  EXPECT_EQ(s[3][1].glyph, "q");
  EXPECT_TRUE(s[3][1].line_drawing);
  std::string temp;
  for (int i = 0; i < 9; ++i) temp += s[7][static_cast<size_t>(2 + i)].glyph;
  EXPECT_EQ(temp, "Temp 23oC");
  EXPECT_FALSE(s[7][2].line_drawing);
}

// Every way out leaves the terminal as found, and then the final screen's text.
struct ExitCase {
  const char* name;
  const char* key;  // typed, or
  int signal;       // sent to the program
  int status;
  const char* printed;  // all that follows the command; nullptr: the pattern's rows
  const char* error;    // expected after the rows
  const char* env = "LC_ALL=C.UTF-8";
  const char* box = "╔════";  // how the pattern's first box prints
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class Exit : public Terminal, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(Exit, LeavesTheTerminalAsFoundThenTheLastScreen) {
  const ExitCase& c = GetParam();
  StartPattern(c.env);
  if (c.key != nullptr) {
    pane->Keys({c.key});
  } else {
    ASSERT_EQ(kill(pid, c.signal), 0);
  }
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ShellStatus(), c.status);
  ExpectTerminalAsFound();
  const std::string printed = PrintedAfterExit();
  if (c.printed != nullptr) {
    EXPECT_EQ(printed, c.printed);
  } else {
    // Every row, the blank ones too, down to the last that is not blank.
    EXPECT_EQ(printed.find(std::string("VIDEO PATTERN ok\nRGB\n\n") + c.box), 0u) << printed;
    EXPECT_NE(printed.find("X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.\n"), std::string::npos)
        << printed;
    if (c.error != nullptr) {  // the last line, after the rows
      const std::string last = std::string(c.error) + "\n";
      EXPECT_EQ(printed.find(last), printed.size() - last.size()) << printed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, Exit,
    ::testing::Values(ExitCase{"Quit", "q", 0, 3, "\npattern ended\n", nullptr},
                      ExitCase{"EmptyScreen", "e", 0, 0, "", nullptr},
                      ExitCase{"MachineFault", "f", 0, 70, nullptr,
                               "orrerix: the program jumped to 1234:5678, which holds no code"},
                      ExitCase{"CtrlC", "C-c", 0, 130, nullptr, nullptr},
                      ExitCase{"Sigterm", nullptr, SIGTERM, 143, nullptr, nullptr},
                      ExitCase{"Sighup", nullptr, SIGHUP, 129, nullptr, nullptr},
                      // Outside UTF-8 the rows print in ASCII, as the screen showed them.
                      ExitCase{"SigtermInTheCLocale", nullptr, SIGTERM, 143, nullptr, nullptr,
                               "LC_ALL=C", "+===="}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return param.param.name; });

}  // namespace
