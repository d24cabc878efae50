// Without a controlling terminal the program runs on the plain host: the screen lives in
// video memory and its text is printed when the program ends, a fault's message after it.
#include "launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#include "bus.h"
#include "child.h"

namespace {

void Write(int row, int col, std::string_view text) {
  for (const char c : text) {
    bus::Poke16(0xB800, static_cast<uint16_t>((row * 80 + col++) * 2),
                static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(c)));
  }
}

void Clear() {
  for (uint16_t at = 0; at < 80 * 25 * 2; at += 2) bus::Poke16(0xB800, at, 0x0720);
}

// DOS standard input: 0Bh asks whether a byte waits, 07h reads one.
void Dos(uint8_t function) {
  bus::Regs regs;
  regs.ax = static_cast<uint16_t>(function << 8);
  bus::Interrupt(0x21, regs);
}

void Exit(uint8_t status) {
  bus::Regs regs;
  regs.ax = static_cast<uint16_t>(0x4C00 | status);
  bus::Interrupt(0x21, regs);
}

// `input`: what standard input holds, a pipe; without it standard input stays as it is.
pc::ChildResult RunDetached(const std::function<void()>& program, const char* locale = "C.UTF-8",
                            const char* input = nullptr) {
  return pc::RunInChild([&] {
    setsid();  // no controlling terminal from here on
    setenv("LC_ALL", locale, 1);
    if (input != nullptr) {
      int fds[2];
      if (pipe(fds) != 0) return 99;
      const std::string_view bytes(input);
      if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return 98;
      close(fds[1]);
      dup2(fds[0], STDIN_FILENO);
      close(fds[0]);
    }
    return pc::RunProgram({}, program);
  });
}

// Every row down to the last one that is not blank, blank rows too, in the locale's terms.
TEST(Launch, WithoutTerminalTheFinalScreenIsPrinted) {
  const struct {
    const char* locale;
    const char* out;
  } cases[] = {{"C.UTF-8", "\n\n\n  ╔═╗ 23°\n\nlast\n"}, {"C", "\n\n\n  +=+ 23o\n\nlast\n"}};
  for (const auto& c : cases) {
    const pc::ChildResult r = RunDetached(
        [] {
          Write(3, 2, "\xC9\xCD\xBB 23\xF8");
          Write(5, 0, "last   ");
          bus::Regs regs;
          regs.ax = 0x4C05;
          bus::Interrupt(0x21, regs);
        },
        c.locale);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, c.out) << c.locale;
    EXPECT_EQ(r.err, "");
  }
}

// A program that clears its screen on the way out leaves the screen it showed when it last
// noticed a key: a byte of input it asked about or read, but never the cleared screen
// itself. A screen left standing is printed as it is, so that a message written on the way
// out stays.
TEST(Launch, WithoutTerminalAScreenClearedAtTheEndGivesTheScreenOfTheLastKey) {
  const struct {
    const char* name;
    const char* input;
    void (*program)();
    const char* out;
  } cases[] = {
      {"the last key read", "ab",
       [] {
         Write(0, 0, "first");
         Dos(0x0B);
         Dos(0x07);
         Write(1, 0, "second");
         Dos(0x07);  // read without asking first
         Clear();
         Dos(0x0B);  // at the end of the input
         Exit(0);
       },
       "first\nsecond\n"},
      {"a key only looked at, taken after the clear", "k",
       [] {
         Write(0, 0, "press any key");
         Dos(0x0B);
         Clear();
         Dos(0x07);
         Dos(0x0B);
         Exit(2);
       },
       "press any key\n"},
      {"a key seen on the cleared screen", "ab",
       [] {
         Write(0, 0, "waited");
         Dos(0x07);
         Clear();
         Dos(0x0B);  // the exit's flush, say, comes upon a key typed ahead
         Exit(0);
       },
       "waited\n"},
      {"a message left on the way out", "k",
       [] {
         Write(0, 0, "waited");
         Dos(0x0B);
         Clear();
         Write(0, 0, "left standing");
         Exit(2);
       },
       "left standing\n"},
  };
  for (const auto& c : cases) {
    const pc::ChildResult r = RunDetached(c.program, "C.UTF-8", c.input);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

TEST(Launch, AnEmptyScreenPrintsNothingAndAFaultGoesToStandardErrorAfter) {
  pc::ChildResult r = RunDetached([] {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");

  r = RunDetached([] {
    Write(0, 0, "before the fault");
    bus::Regs regs;
    bus::CallIsr({0x1234, 0x5678}, regs);
  });
  EXPECT_EQ(r.status, 70);
  EXPECT_EQ(r.out, "before the fault\n");
  EXPECT_NE(r.err.find("1234:5678"), std::string::npos) << r.err;
}

}  // namespace
