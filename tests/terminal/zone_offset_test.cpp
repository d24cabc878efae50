// The zone's offset, looked up about once a minute: every second still gets the offset the
// zone gives it, across a change of the offset and when the clock is set back or forward.
#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
