// The real program in a tmux pane of 80 x 25, attacked from every side it has: random keys
// and random standard input at instants from 1901 to 2100, hostile command lines, the
// terminal hung up under it, a full output pipe, a storm of resizes, suspension, and the
// system clock's extremes. Each run must end through the program's own exit (F10, then y)
// with status 0, or through the signal's promised status, with the terminal as it was
// found and nothing on standard error (where the sanitizers report).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "child.h"
#include "dos_clock.h"
#include "faketime.h"
#include "tmux_pane.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A word for the shell, inside single quotes.
std::string Quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Robust : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) GTEST_SKIP() << "tmux or dash is not installed";
    pane = std::make_unique<TmuxPane>(80, 25);
    ASSERT_TRUE(pane->WaitForPrompt()) << pane->last();
  }

  // Starts the program from the shell with these words, in the UTC zone so that the local
  // time is the instant faked (`faketime`, libfaketime's format, or none; the monotonic
  // clock faked too with `fake_monotonic`). Standard error goes to a file; `redirect`
  // follows the command, and `prelude` runs in the shell before it (where $$ is the
  // program's process id).
  void Start(const std::vector<std::string>& words, const std::string& faketime = "",
             const std::string& redirect = "", bool fake_monotonic = false,
             const std::string& prelude = "") {
    const std::string& d = pane->dir();
    std::string script = "echo $$ >" + d + "/pid\n" + prelude;
    script += "exec env LC_ALL=C.UTF-8 TZ=UTC";
    if (!faketime.empty()) {
      if (!fake_monotonic) script += " FAKETIME_DONT_FAKE_MONOTONIC=1";
      script += " " + FaketimeEnv(Quoted(faketime));
    }
    script += std::string(" ") + ORX_ORRERIX;
    for (const std::string& w : words) script += " " + Quoted(w);
    script += " 2>" + d + "/err " + redirect + "\n";
    WriteFile(d + "/run.sh", script);
    pane->Type("stty -g >" + d + "/before; sh " + d + "/run.sh\n");
    ASSERT_TRUE(Eventually([&] { return !ReadFile(d + "/pid").empty(); })) << pane->last();
    pid = std::stoi(ReadFile(d + "/pid"));
  }

  bool Alive() const { return pid > 0 && kill(pid, 0) == 0; }

  // From any state to the exit prompt and out: Esc leaves the clock or the entry, F10 asks.
  // A key typed while a state is starting is flushed, so the pair is sent until the prompt
  // shows.
  bool ExitThroughTheMenu() {
    const bool asked = Eventually(
        [&] {
          pane->Keys({"Escape"});
          std::this_thread::sleep_for(std::chrono::milliseconds(60));  // Esc alone, not Alt
          pane->Keys({"F10"});
          return pane->WaitForText("Exit?", 1000);
        },
        90000);
    if (!asked) return false;
    pane->Type("y");
    return Eventually([&] { return !Alive(); }, 30000);
  }

  // The status the shell saw, and the terminal's modes after it.
  int ShellStatus() {
    const std::string& d = pane->dir();
    pane->Type("echo \"st\"\"atus=$?\"; stty -g >" + d + "/after\n");
    const int status = pane->WaitForStatus();
    EXPECT_NE(status, -1) << pane->last();
    EXPECT_TRUE(Eventually([&] { return !ReadFile(d + "/after").empty(); }));
    return status;
  }

  // Standard error holds nothing, where the sanitizers would report; after an error screen
  // (`screen`, a line of it), that screen's text and nothing else.
  void ExpectCleanEnd(int status, const char* screen = nullptr) {
    EXPECT_EQ(ShellStatus(), status);
    EXPECT_EQ(ReadFile(pane->dir() + "/after"), ReadFile(pane->dir() + "/before"));
    EXPECT_EQ(pane->Display("#{alternate_on},#{cursor_flag}"), "0,1");
    const std::string err = ReadFile(pane->dir() + "/err");
    if (screen == nullptr) {
      EXPECT_EQ(err, "") << "standard error";
      return;
    }
    EXPECT_NE(err.find(screen), std::string::npos) << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.empty() || line.rfind("┌", 0) == 0 || line.rfind("│", 0) == 0 ||
                  line.rfind("└", 0) == 0)
          << "not a row of the screen: " << line;
    }
  }

  std::unique_ptr<TmuxPane> pane;
  pid_t pid = -1;
};

// ---- Random keys and input at instants far apart -------------------------------------

// Every key the terminal decoder knows by name, with Shift, Ctrl and Alt; not y or Y, which
// would take the exit the run keeps for its end, nor the keys the terminal turns into
// signals (Ctrl-C, Ctrl-Z, Ctrl-\), which the fault tests send.
std::vector<std::string> KeyNames() {
  std::vector<std::string> keys;
  const std::vector<std::string> named = {"Up",   "Down",  "Left",   "Right", "Home",   "End",
                                          "IC",   "DC",    "PPage",  "NPage", "BSpace", "Tab",
                                          "BTab", "Enter", "Escape", "Space"};
  for (int f = 1; f <= 12; ++f) keys.push_back("F" + std::to_string(f));
  keys.insert(keys.end(), named.begin(), named.end());
  const size_t plain = keys.size();
  for (size_t i = 0; i < plain; ++i) {
    for (const char* mod : {"S-", "C-", "M-"}) keys.push_back(mod + keys[i]);
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    if (c == 'y') continue;
    keys.push_back(std::string(1, c));
    keys.push_back(std::string("M-") + c);
    if (c != 'c' && c != 'z') keys.push_back(std::string("C-") + c);
  }
  for (const char* k : {"0", "5", "9", "-", "+", ".", ",", "/", "=", "[", "]", ";"}) {
    keys.emplace_back(k);
  }
  return keys;
}

// Random bytes without y, Y and the signal keys, as a key string for tmux's -H.
std::vector<std::string> RandomBytesHex(std::mt19937& rng, int n) {
  std::vector<std::string> hex;
  std::uniform_int_distribution<int> byte(0, 255);
  while (static_cast<int>(hex.size()) < n) {
    const int b = byte(rng);
    if (b == 'y' || b == 'Y' || b == 3 || b == 0x1A || b == 0x1C) continue;
    char text[4];
    std::snprintf(text, sizeof text, "%02x", b);
    hex.emplace_back(text);
  }
  return hex;
}

struct Instant {
  const char* name;
  const char* faketime;  // libfaketime: '@' starts the clock there and lets it run
};

class RandomRun : public Robust, public ::testing::WithParamInterface<Instant> {};

void PrintTo(const Instant& i, std::ostream* os) { *os << i.name; }

constexpr Instant kInstants[] = {
    {"Y1901", "@1901-07-04 10:00:00"}, {"Y1902", "@1902-01-01 00:00:01"},
    {"Y1969", "@1969-12-31 23:59:50"}, {"Y1990", "@1990-03-15 12:00:00"},
    {"Y2000", "@2000-02-29 23:59:55"}, {"Y2037", "@2037-12-31 23:59:50"},
    {"Y2038", "@2038-01-19 03:14:00"}, {"Y2100", "@2100-02-28 23:59:50"},
};
constexpr int kInstantCount = sizeof kInstants / sizeof kInstants[0];

// The seed of a randomised run: ORX_ROBUST_SEED when it is set, so that a failed run's keys
// can be sent again (the run is bounded in seconds, so it stops where the clock says), else
// a fresh one. Printed either way.
uint32_t RunSeed() {
  uint32_t seed = 0;
  const char* given = std::getenv("ORX_ROBUST_SEED");
  if (given != nullptr && *given != 0) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(given, &end, 10);
    if (*end != 0 || value > UINT32_MAX) ADD_FAILURE() << "ORX_ROBUST_SEED=" << given;
    seed = static_cast<uint32_t>(value);
  } else {
    seed = static_cast<uint32_t>(std::random_device{}());
  }
  std::printf("ORX_ROBUST_SEED=%u\n", seed);
  std::fflush(stdout);
  return seed;
}

TEST_P(RandomRun, NeverCrashesNorHangsAndEndsThroughItsExit) {
  if (!FaketimeAvailable()) GTEST_SKIP() << "libfaketime is not installed";
  const uint32_t seed = RunSeed();
  SCOPED_TRACE("ORX_ROBUST_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  // Standard input: random bytes, read as keys before the keyboard until they run dry. No
  // digits: a digit pushed out of a full entry field costs half a second of tone, and
  // hundreds of them would keep the keyboard waiting for minutes.
  std::string input;
  for (const std::string& h : RandomBytesHex(rng, 300)) {
    const char c = static_cast<char>(std::stoi(h, nullptr, 16));
    if (c < '0' || c > '9') input += c;
  }
  WriteFile(pane->dir() + "/stdin", input);
  Start({"8", "149.62", "0"}, GetParam().faketime, "<" + pane->dir() + "/stdin");
  ASSERT_TRUE(pane->WaitForText("LOCAL TIME")) << pane->last();

  const std::vector<std::string> keys = KeyNames();
  std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
  std::uniform_int_distribution<int> burst(1, 4);
  const auto seconds = std::max(2, ORX_ROBUST_SECONDS / kInstantCount);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
      std::vector<std::string> args = {"-H"};
      for (const std::string& h : RandomBytesHex(rng, burst(rng))) args.push_back(h);
      pane->Keys(args);
    } else {
      std::vector<std::string> names;
      for (int i = burst(rng); i > 0; --i) names.push_back(keys[pick(rng)]);
      pane->Keys(names);
    }
    ASSERT_TRUE(Alive()) << pane->Capture();
    // A fast typist's pace: every key the entry refuses costs a beep of two clock ticks, so
    // keys sent as fast as tmux takes them would queue up for minutes.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
  ExpectCleanEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Instants, RandomRun, ::testing::ValuesIn(kInstants),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Hostile command lines -------------------------------------------------------------

struct CommandLine {
  const char* name;
  std::vector<std::string> words;
  const char* shown;  // the screen the start-up rules give
};

constexpr char kMain[] = "Real Time Clock";
constexpr char kUsage[] = "Syntax: ORRERIX [gmt offset] [longitude] [bios]";
constexpr char kOffset[] = "GMT Time Offset Greater Than 24 Hours";
constexpr char kLongitude[] = "Site Longitude Greater Than 360 Degrees";
constexpr char kMethod[] = "Non Valid BIOS Mode Selected.";

std::vector<CommandLine> HostileCommandLines() {
  return {
      // A DOS command tail holds 126 characters: a longer word fills it alone.
      {"VeryLongWords", {std::string(100000, '7'), std::string(50000, '7'), "0"}, kUsage},
      {"LongWordsThatFit", {std::string(60, '1'), std::string(60, 'q'), "0"}, kOffset},
      {"ThreeThousandWords", std::vector<std::string>(3000, "8"), kUsage},
      {"NonAsciiBytes", {"\xff\xfe", "\xc3\xa9\x80", "\x9b\x1b[2J"}, kMain},
      {"Nan", {"nan", "nan", "nan"}, kMain},
      {"Inf", {"inf", "-inf", "0"}, kMain},
      {"MinusZero", {"-0", "-0", "-0"}, kMain},
      {"TooLargeOffset", {"1e400", "0", "0"}, kOffset},
      {"TooLargeLongitude", {"8", "-1e400", "0"}, kLongitude},
      {"JustAboveTheBound", {"24.0000000001", "0", "0"}, kOffset},
      {"LeadingBlanks", {"   8", "   149.62", "   0"}, kMain},
      {"TrailingText", {"8abc", "149.62xyz", "0abc"}, kMain},
      {"MethodBeyondSixteenBits", {"8", "149.62", "70000"}, kMethod},
  };
}

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class HostileCommandLine : public Robust, public ::testing::WithParamInterface<CommandLine> {};

// The start-up screen exits with 0 through the menu, an error screen with 2 after its key.
TEST_P(HostileCommandLine, GivesTheStartUpRulesScreenAndItsStatusAfterAKey) {
  Start(GetParam().words);
  ASSERT_TRUE(pane->WaitForText(GetParam().shown)) << pane->last();
  if (std::string(GetParam().shown) == kMain) {
    ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
    ExpectCleanEnd(0);
    return;
  }
  ASSERT_TRUE(pane->WaitForText("Press any key to exit")) << pane->last();
  pane->Type("k");
  ASSERT_TRUE(Eventually([&] { return !Alive(); })) << pane->last();
  ExpectCleanEnd(2, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileCommandLine, ::testing::ValuesIn(HostileCommandLines()),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Faults of the host ----------------------------------------------------------------

enum class State { kMenu, kClock, kEntry };

// Brings the program from its start-up into `state`.
void Enter(TmuxPane& pane, State state) {
  ASSERT_TRUE(pane.WaitForText(kMain)) << pane.last() << "standard error:\n"
                                       << ReadFile(pane.dir() + "/err");
  if (state == State::kMenu) return;
  // The menu hides the title; the clock and the entry show it again.
  const std::string key = state == State::kClock ? "F1" : "F2";
  const std::string shown = state == State::kClock ? "ASTRONOMICAL TIMES" : "USER INPUT TIME";
  ASSERT_TRUE(Eventually([&] {
    pane.Keys({key});
    return pane.WaitForText(shown, 1000);
  })) << pane.last();
}

class HangUp : public Robust, public ::testing::WithParamInterface<State> {};

// The terminal's hang-up signal ends the program with 128 + 1, the terminal given back.
TEST_P(HangUp, EndsWithTheSignalsStatusAndTheTerminalRestored) {
  Start({"8", "149.62", "0"});
  Enter(*pane, GetParam());
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  ASSERT_TRUE(Eventually([&] { return !Alive(); })) << pane->last();
  ExpectCleanEnd(128 + SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(States, HangUp,
                         ::testing::Values(State::kMenu, State::kClock, State::kEntry),
                         [](const auto& p) {
                           return p.param == State::kMenu    ? std::string("InTheMenu")
                                  : p.param == State::kClock ? std::string("InTheClock")
                                                             : std::string("InTheEntry");
                         });

// The pane itself goes away under the running clock: the program must not stay behind.
TEST_F(Robust, TerminalClosedUnderTheClockEndsTheProgram) {
  Start({"8", "149.62", "0"});
  Enter(*pane, State::kClock);
  const pid_t program = pid;
  pane.reset();  // the server dies and closes the terminal's master side
  EXPECT_TRUE(Eventually([&] { return kill(program, 0) != 0; }, 30000));
}

// Standard output a full pipe that nobody reads: the final screen is dropped rather than
// holding up the exit.
TEST_F(Robust, FullOutputPipeDoesNotHoldUpTheExit) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (write(fds[1], block.data(), block.size()) > 0) {}
  Start({"8", "149.62", "0"}, "",
        ">/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fds[1]));
  Enter(*pane, State::kClock);
  ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
  ExpectCleanEnd(0);
  close(fds[0]);
  close(fds[1]);
}

// 200 resizes in about two seconds while the clock runs; back at 80 x 25 the whole screen
// is there again and the program answers.
TEST_F(Robust, ResizeStormInTheClock) {
  Start({"8", "149.62", "0"});
  Enter(*pane, State::kClock);
  const auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) {
    pane->Resize(i % 2 == 0 ? 60 + i % 40 : 80, i % 3 == 0 ? 15 : 25 + i % 5);
    std::this_thread::sleep_until(began + std::chrono::milliseconds(10 * (i + 1)));
  }
  pane->Resize(80, 25);
  ASSERT_TRUE(pane->WaitFor([](const std::string& s) {
    return s.find("ASTRONOMICAL TIMES") != std::string::npos &&
           s.find("SIDEREAL TIME") != std::string::npos && s.find("AU:") != std::string::npos;
  })) << pane->last();
  ASSERT_TRUE(Alive());
  ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
  ExpectCleanEnd(0);
}

// Ctrl-Z in the clock stops it with the terminal given back; fg sets the terminal up again,
// repaints, and the seconds go on.
TEST_F(Robust, SuspendAndResumeInTheClock) {
  Start({"8", "149.62", "0"});
  Enter(*pane, State::kClock);
  pane->Keys({"C-z"});
  ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->last();
  EXPECT_EQ(pane->Display("#{alternate_on}"), "0");
  pane->Type("fg\n");
  ASSERT_TRUE(pane->WaitForText("ASTRONOMICAL TIMES")) << pane->last();
  // The local time panel's clock, row 9.
  const auto clock_text = [&] {
    std::istringstream rows(pane->Capture());
    std::string row;
    for (int i = 0; i <= 9 && std::getline(rows, row);) ++i;
    return row;
  };
  const std::string first = clock_text();
  EXPECT_TRUE(Eventually([&] { return clock_text() != first; })) << first;
  ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
  ExpectCleanEnd(0);
}

// ---- The system clock's extremes -------------------------------------------------------

// Each instant with its panels' texts worked out by hand from the calendar, not by the
// program: the local date (a year outside 1902 to 2037 is shown as 1970), the universal time
// eight hours on, and the two Julian dates.
struct Extreme {
  const char* name;
  int year, month, day, hour, minute, second;
  const char* local_date;
  const char* universal_time;
  const char* local_julian;
  const char* universal_julian;
};

void PrintTo(const Extreme& e, std::ostream* os) { *os << e.name; }

class ClockExtreme : public Robust, public ::testing::WithParamInterface<Extreme> {};

// clang-format off
constexpr Extreme kExtremes[] = {
    {"Epoch", 1970, 1, 1, 0, 0, 0, "January  1, 1970", "08:00:00", "2440587.500000", "2440587.833333"},
    {"LastSigned32", 2038, 1, 19, 3, 14, 7, "January 19, 1970", "11:14:07", "2465442.634803", "2465442.968137"},
    {"AfterSigned32", 2038, 1, 19, 3, 14, 8, "January 19, 1970", "11:14:08", "2465442.634815", "2465442.968148"},
    {"Year2040", 2040, 6, 1, 12, 0, 0, "June  1, 1970", "20:00:00", "2466307.000000", "2466307.333333"},
    {"LastOf1999", 1999, 12, 31, 23, 59, 59, "December 31, 1999", "07:59:59", "2451544.499988", "2451544.833322"},
    {"Feb28Of1900", 1900, 2, 28, 12, 0, 0, "February 28, 1970", "20:00:00", "2415079.000000", "2415079.333333"},
    {"Mar1Of1900", 1900, 3, 1, 12, 0, 0, "March  1, 1970", "20:00:00", "2415080.000000", "2415080.333333"},
    {"Feb28Of2000", 2000, 2, 28, 12, 0, 0, "February 28, 2000", "20:00:00", "2451603.000000", "2451603.333333"},
    {"Feb29Of2000", 2000, 2, 29, 12, 0, 0, "February 29, 2000", "20:00:00", "2451604.000000", "2451604.333333"},
    {"Mar1Of2000", 2000, 3, 1, 12, 0, 0, "March  1, 2000", "20:00:00", "2451605.000000", "2451605.333333"},
    {"Feb28Of2100", 2100, 2, 28, 12, 0, 0, "February 28, 1970", "20:00:00", "2488128.000000", "2488128.333333"},
    {"Mar1Of2100", 2100, 3, 1, 12, 0, 0, "March  1, 1970", "20:00:00", "2488129.000000", "2488129.333333"},
};
// clang-format on

// Rows as tmux shows them: trailing blanks cut, no blank rows at the end.
std::string Trimmed(const std::string& screen) {
  std::string trimmed;
  std::istringstream rows(screen);
  for (std::string row; std::getline(rows, row);) {
    row.erase(row.find_last_not_of(' ') + 1);
    trimmed += row + "\n";
  }
  while (trimmed.size() > 1 && trimmed[trimmed.size() - 2] == '\n') trimmed.pop_back();
  return trimmed;
}

// The start-up screen of the program on the test machine at this local time.
app_test::AppRun StartUpRun(const pc::LocalTime& t) {
  app_test::AppScript script;
  script.script = [&](pc::HeadlessHost& host) {
    host.SetTime(t);
    app_test::Snapshot(host);
    app_test::Exit(host);
  };
  return app_test::RunApp(script);
}

std::string StartUpScreen(const app_test::AppRun& run) {
  return run.shots.size() == 1 ? Trimmed(run.shots[0].Utf8()) : "no screen: " + run.fault;
}

// The program on the test machine at the instant shows the panels' texts worked out for it;
// the real program with the system clock set to the instant shows that start-up screen cell
// for cell, or the one of the second after, when its start took it over a second's end.
TEST_P(ClockExtreme, ShowsTheInstantsDateTimesAndJulianDates) {
  const Extreme& e = GetParam();
  pc::LocalTime t{};
  t.year = static_cast<int16_t>(e.year);
  t.month = static_cast<uint8_t>(e.month);
  t.day = static_cast<uint8_t>(e.day);
  t.hour = static_cast<uint8_t>(e.hour);
  t.minute = static_cast<uint8_t>(e.minute);
  t.second = static_cast<uint8_t>(e.second);
  const app_test::AppRun run = StartUpRun(t);
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  const app_test::Screen& panels = run.shots[0];
  char local_time[16];
  std::snprintf(local_time, sizeof local_time, "%02d:%02d:%02d", e.hour, e.minute, e.second);
  EXPECT_EQ(panels.Text(9, 12, 8), local_time);
  EXPECT_EQ(panels.Text(10, 12, 17).substr(0, std::strlen(e.local_date)), e.local_date);
  EXPECT_EQ(panels.Text(9, 48, 8), e.universal_time);
  EXPECT_EQ(panels.Text(12, 18, 14), e.local_julian);
  EXPECT_EQ(panels.Text(12, 54, 14), e.universal_julian);

  if (!FaketimeAvailable()) GTEST_SKIP() << "libfaketime is not installed";
  const std::string at = StartUpScreen(run);
  const std::string after =
      StartUpScreen(StartUpRun(pc::LocalFromMicros(pc::MicrosFromLocal(t) + 1'000'000)));

  char instant[32];
  std::snprintf(instant, sizeof instant, "@%04d-%02d-%02d %02d:%02d:%02d", e.year, e.month, e.day,
                e.hour, e.minute, e.second);
  Start({"8", "149.62", "0"}, instant);
  ASSERT_TRUE(pane->WaitFor([&](const std::string& s) {
    const std::string shown = Trimmed(s);
    return shown == at || shown == after;
  })) << pane->last()
      << "\nwanted:\n"
      << at << "standard error:\n"
      << ReadFile(pane->dir() + "/err");
  ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
  ExpectCleanEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockExtreme, ::testing::ValuesIn(kExtremes),
                         [](const auto& p) { return std::string(p.param.name); });

// The running clock carries the last second of 1999 into 2000.
TEST_F(Robust, TheClockCarriesTheLastSecondOf1999Into2000) {
  if (!FaketimeAvailable()) GTEST_SKIP() << "libfaketime is not installed";
  Start({"8", "149.62", "0"}, "@1999-12-31 23:59:58");
  Enter(*pane, State::kClock);
  ASSERT_TRUE(pane->WaitForText("January  1, 2000")) << pane->last();
  ASSERT_TRUE(ExitThroughTheMenu()) << pane->last();
  ExpectCleanEnd(0);
}

// A clock that never moves (libfaketime's instant without '@', with the monotonic clock
// running or frozen too): the menu's tone waits on it in vain, and after a few seconds the
// run ends with the machine fault, a message that names the clock, the terminal restored.
TEST_F(Robust, ClockThatNeverMovesEndsTheToneWithTheFault) {
  if (!FaketimeAvailable()) GTEST_SKIP() << "libfaketime is not installed";
  for (const bool monotonic : {false, true}) {
    SCOPED_TRACE(monotonic ? "both clocks frozen" : "the local clock frozen");
    for (const char* file : {"/pid", "/after"}) std::remove((pane->dir() + file).c_str());
    Start({"8", "149.62", "0"}, "2020-01-01 00:00:00", "", monotonic);
    const bool ended = Eventually([&] { return !Alive(); }, 60000);
    if (!ended) kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << pane->last();
    constexpr int kMachineFault = 70;
    EXPECT_EQ(ShellStatus(), kMachineFault);
    EXPECT_EQ(ReadFile(pane->dir() + "/after"), ReadFile(pane->dir() + "/before"));
    EXPECT_EQ(pane->Display("#{alternate_on},#{cursor_flag}"), "0,1");
    EXPECT_NE(ReadFile(pane->dir() + "/err").find("clock"), std::string::npos)
        << ReadFile(pane->dir() + "/err");
  }
}

// What earlier processes left on the machine: libfaketime's entry for the program's process
// id, as one killed with that id leaves it, does not keep the program from starting; and a
// program killed at the chosen instant adds no entry of its own. The entries named after the
// id are looked at from the shell that becomes the program: the machine may hold any others.
TEST_F(Robust, LibfaketimeEntriesOfDeadProcessesNeitherStopNorGrow) {
  if (!FaketimeAvailable()) GTEST_SKIP() << "libfaketime is not installed";
  const std::string& d = pane->dir();
  const std::string entries = "/dev/shm/faketime_shm_$$ /dev/shm/sem.faketime_sem_$$";
  // Plants the segment's entry where there is none yet, and says so, so that only the plant
  // is removed after.
  Start({"8", "149.62", "0"}, "@1990-03-15 12:00:00", "", false,
        "f=/dev/shm/faketime_shm_$$; [ -e $f ] || { : >$f && echo $f >" + d + "/planted; }\n");
  const bool started = pane->WaitForText("LOCAL TIME");
  const bool ended = started && ExitThroughTheMenu();
  if (!ended) kill(pid, SIGKILL);
  ASSERT_TRUE(Eventually([&] { return !Alive(); }));
  std::string planted = ReadFile(d + "/planted");
  if (!planted.empty()) {
    planted.pop_back();  // the newline
    std::remove(planted.c_str());
  }
  ASSERT_TRUE(started) << pane->last() << "standard error:\n" << ReadFile(d + "/err");
  ASSERT_TRUE(ended) << pane->last();
  ExpectCleanEnd(0);

  for (const char* file : {"/pid", "/after"}) std::remove((d + file).c_str());
  Start({"8", "149.62", "0"}, "@1990-03-15 12:00:00", "", false,
        "ls " + entries + " >" + d + "/entries 2>/dev/null\n");
  Enter(*pane, State::kClock);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  ASSERT_TRUE(Eventually([&] { return !Alive(); })) << pane->last();
  const std::string id = std::to_string(pid);
  std::string now;
  for (const std::string entry : {"/dev/shm/faketime_shm_", "/dev/shm/sem.faketime_sem_"}) {
    if (access((entry + id).c_str(), F_OK) == 0) now += entry + id + "\n";
  }
  EXPECT_EQ(now, ReadFile(d + "/entries"));
}

// The pair every program under libfaketime shares outlives the children the test process
// forks, however they end, and goes when the process that made it ends.
TEST(FaketimeShared, LastsAsLongAsTheProcessThatMadeIt) {
  const pc::ChildResult maker = pc::RunInChild([] {
    const std::string names = FaketimeSharedNames();
    const std::string name = names.substr(1, names.find(' ') - 1);
    std::printf("%s", name.c_str());
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) std::exit(0);  // runs the static destructors, as a normal exit does
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 2;
    for (const std::string& entry : {"/dev/shm/" + name, "/dev/shm/sem." + name}) {
      if (access(entry.c_str(), F_OK) != 0) return 3;
    }
    std::exit(0);
  });
  ASSERT_EQ(maker.status, 0) << "3: a forked child's exit removed the pair";
  ASSERT_FALSE(maker.out.empty());
  EXPECT_NE(access(("/dev/shm/" + maker.out).c_str(), F_OK), 0);
  EXPECT_NE(access(("/dev/shm/sem." + maker.out).c_str(), F_OK), 0);
}

}  // namespace
