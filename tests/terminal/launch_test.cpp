// Without a controlling terminal the program runs on the plain host: the screen lives in
// video memory and its text is printed when the program ends, a fault's message after it.
#include "launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "bus.h"
#include "child.h"

namespace {

void Write(int row, int col, std::string_view text) {
  for (const char c : text) {
    bus::Poke16(0xB800, static_cast<uint16_t>((row * 80 + col++) * 2),
                static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(c)));
  }
}

pc::ChildResult RunDetached(const std::function<void()>& program, const char* locale = "C.UTF-8") {
  return pc::RunInChild([&] {
    setsid();  // no controlling terminal from here on
    setenv("LC_ALL", locale, 1);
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
