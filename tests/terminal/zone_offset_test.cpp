// The zone's offset, looked up about once a minute: every second still gets the offset the
// zone gives it, across a change of the offset and when the clock is set back or forward,
// and a change of the system's zone while the program runs is followed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "clock.h"

namespace {

// A zone that goes from one hour ahead to two at second 1000; each look-up counted.
constexpr int64_t kChangeS = 1000;
int lookups = 0;
int64_t SummerAt(int64_t utc_s) {
  ++lookups;
  return utc_s < kChangeS ? 3600 : 7200;
}

TEST(ZoneOffsetTest, EverySecondGetsItsOffsetLookedUpTwiceAMinute) {
  lookups = 0;
  pc::ZoneOffset zone(SummerAt);
  for (int64_t s = 0; s < 2 * 60; ++s) ASSERT_EQ(zone.At(s), 3600) << s;
  EXPECT_EQ(lookups, 4) << "each minute: the offset now and a minute later";

  for (int64_t s = 2 * 60; s < kChangeS + 3 * 60; ++s) {
    ASSERT_EQ(zone.At(s), SummerAt(s)) << "second " << s;
  }
  // Set back, then forward past a minute's span, the clock still gets the zone's offsets.
  for (const int64_t s : {int64_t{999}, int64_t{5}, kChangeS, kChangeS - 1, int64_t{100'000}}) {
    EXPECT_EQ(zone.At(s), SummerAt(s)) << "set to " << s;
  }
}

// The zone changed under a running program: a test cannot point /etc/localtime elsewhere,
// but a changed TZ is read by the same re-reading of the zone, which localtime_r alone
// never does once it has read it.
TEST(SystemZoneTest, ALookUpFollowsAChangeOfTheZone) {
  const char* before = std::getenv("TZ");
  const std::optional<std::string> saved =
      before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  const int64_t now = std::time(nullptr);
  const struct {
    const char* tz;
    int64_t offset_s;
  } zones[] = {{"UTC0", 0}, {"<+0530>-5:30", 19800}, {"EST5", -18000}, {"UTC0", 0}};
  for (const auto& z : zones) {
    setenv("TZ", z.tz, 1);
    EXPECT_EQ(pc::SystemZoneOffsetAt(now), z.offset_s) << z.tz;
  }
  if (saved) {
    setenv("TZ", saved->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
