/*
 * Turns a finished sweep of panel-against-reference differences into the text of a Markdown
 * document. The text grows in one string from top to bottom: fixed prose is added as it stands,
 * while sentences with computed figures go through a printf-style helper that measures before it
 * writes. The tables come from the sweep's tallies per decade and for the whole span, and the
 * closing remarks from its yearly ranges. A few figures for single instants are computed afresh,
 * because the sweep's yearly ranges don't hold them.
 */
#include "acc_report.h"

#include <erfa.h>
#include <erfaextra.h>
#include <erfam.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "acc_reference.h"
#include "arith.h"
#include "ast.h"

namespace acc {

// Formats twice: once with no buffer to learn the length, then into the string itself. The
// arguments must not point into `out`, since the resize between the passes may move its storage.
void Append(std::string& out, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The first pass uses up `args`, so the second needs its own copy, taken before either runs.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative length is a formatting error and zero adds nothing; in both cases `out` stays as it
  // was.
  if (n > 0) {
    const size_t at = out.size();
    // One byte more than the text, because vsnprintf also writes a terminating NUL; the last
    // resize drops it. Adding 3 characters to a string of 5 grows it to 9, then trims it to 8.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
    out.resize(at + static_cast<size_t>(n));
  }
  // Stands outside the `if` because the copy must be ended even when nothing was written.
  va_end(again);
}

namespace {

// The number of decimals comes from the quantity's entry in kQuantities, so every table cell of
// one quantity has the same precision. With two decimals and the sign asked for, 1.5 becomes
// "+1.50".
std::string Figure(Quantity q, double value, bool with_sign) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, with_sign ? "%+.*f" : "%.*f", kQuantities[q].decimals,
                value);
  return buffer;
}

// Writes the heading, one row per decade in the sweep's order, and the whole span last in bold.
// `q` indexes both kQuantities and a span's tallies, so the two must keep the same order.
void Table(std::string& out, const Sweep& sweep, std::initializer_list<Quantity> columns) {
  out += "| Years |";
  for (Quantity q : columns) {
    Append(out, " %s (%s) largest | RMS |", kQuantities[q].name, kQuantities[q].unit);
  }
  out += "\n|---|";
  // Two right-aligned cells for each quantity, matching its "largest" and RMS headings; a
  // different number would break the Markdown table.
  for (size_t i = 0; i < columns.size(); ++i) out += "--:|--:|";
  out += "\n";
  auto row = [&](const Span& span, bool bold) {
    const char* b = bold ? "**" : "";
    Append(out, "| %s%d-%d%s |", b, span.first_year, span.last_year, b);
    for (Quantity q : columns) {
      // The strings Figure returns live until Append has finished, so their c_str() pointers stay
      // valid for both passes. Bold marks the largest difference but not the RMS.
      Append(out, " %s%s%s | %s |", b, Figure(q, span.tally[q].largest, true).c_str(), b,
             Figure(q, span.tally[q].Rms(), false).c_str());
    }
    out += "\n";
  };
  for (const Span& decade : sweep.decades) row(decade, false);
  row(sweep.whole, true);
}

constexpr int kEpochYear = 1980;

// The range of each difference in one year of the sweep, or null outside it.
const Band* YearOf(const Sweep& sweep, int year) {
  // The years are indexed from the sweep's first: with a sweep from 1900, 1980 is entry 80. The
  // pointer returned leads to that year's bands, indexed by Quantity, and is good only while the
  // sweep lives.
  if (year < sweep.first_year || year > sweep.last_year) return nullptr;
  return sweep.years[static_cast<size_t>(year - sweep.first_year)].data();
}

}  // namespace

std::string MarkdownReport(const Sweep& sweep) {
  std::string out;
  // Read from the first quantity's tally, so it is the number of instants only as long as that
  // quantity is counted at every one.
  const long instants = sweep.whole.tally[0].count;
  out += "# How far to trust the numbers\n\n";
  out += "Written by `make accuracy` (`tools/accuracy`); edit the program, not this file.\n\n";
  Append(out,
         "The values the Sun and sidereal panels compute, against ERFA %s (the IAU 2006/2000A "
         "models), every day from 1 January %d to 31 December %d at 0 h and 12 h UT: %ld "
         "instants. Every figure is the panel's value less the reference's; \"largest\" is the "
         "difference of largest magnitude, with its sign.\n\n",
         eraVersion(), sweep.first_year, sweep.last_year, instants);
  out += "![Each difference against the year](accuracy.svg)\n\n";

  out += "## What is compared\n\n";
  out +=
      "- The panels' own functions called as the panels call them (`tools/accuracy/"
      "acc_panels.cpp` follows `app/app_panels.cpp`), with a GMT offset of 0 so that the "
      "local time is UT, and the doubles they format, before the display truncates them.\n";
  out +=
      "- Sun: apparent geocentric right ascension and declination of the true equator and "
      "equinox of date. The reference takes the Earth's barycentric and heliocentric state "
      "from ERFA's `epv00`, the Sun as it was one light time earlier, annual aberration from "
      "the Earth's barycentric velocity (`ab`) and the IAU 2006/2000A precession-nutation "
      "matrix (`pn06`, `nut06a`).\n";
  out +=
      "- Ecliptic longitude: the reference's apparent longitude of date (true obliquity); "
      "the panel's recovered from its right ascension and declination with its fixed "
      "obliquity (its latitude is 0).\n";
  Append(out,
         "- Distance: the geometric Earth-Sun distance in IAU astronomical units (%.1f km); the "
         "panel divides its kilometres by 149,598,500.\n",
         ERFA_DAU / 1000.0);
  // The panel's radius is its distance times the tangent of half its angle. For the last figure
  // both diameters are put in arc seconds: the panel's degrees times 3600, less the nominal one at
  // 1 AU, 2 asin(695,700 / 149,597,870.7), about 1918.46".
  Append(out,
         "- Diameter: twice the arc sine of the solar radius over the distance, with the IAU "
         "2015 nominal solar radius of %.0f km. The panel's %.6f degrees at %.0f km are a "
         "radius of %.0f km, which alone makes its diameter %+.2f\" larger at 1 AU.\n",
         kNominalSolarRadiusKm, SunAngularSize0, SunSemiMajorAxisKm,
         SunSemiMajorAxisKm * std::tan(SunAngularSize0 / 2.0 * ERFA_DD2R),
         (SunAngularSize0 * 3600.0 -
          2.0 * std::asin(kNominalSolarRadiusKm * 1000.0 / ERFA_DAU) * ERFA_DR2AS));
  Append(out,
         "- Sidereal time: GST against Greenwich mean sidereal time (IAU 2006, `gmst06`) and "
         "apparent sidereal time (IAU 2006/2000A, `gst06a`); LST at %.2f degrees west (the "
         "usage screen's example) against local mean sidereal time.\n\n",
         kSiteLongitudeWest);

  out += "## Time scales: the reference's assumptions\n\n";
  out +=
      "- UT1 is taken as UTC: the time the panels are given is used as UT1. Since 1972 UTC "
      "has stayed within 0.9 s of UT1, which moves the Sun by under 0.04\". The sidereal "
      "times are compared at the same UT, so the figures are those of the formula; against "
      "a clock that keeps UTC the true sidereal time differs by up to 0.9 s more.\n";
  // These Delta T values are typed into the prose and repeat the table in acc_reference.cpp; a
  // change there has to be made here too.
  out +=
      "- TT - UT1 (Delta T) is interpolated linearly in published values of Delta T at "
      "five-year steps, from -2.7 s in 1900 to 69.2 s in 2025, and predicted values of 70, "
      "71 and 72 s for 2030, 2035 and 2040. Up to 2025 the values are known to about 0.1 s "
      "and the interpolation adds up to about 0.3 s; the predictions may be a few seconds "
      "off by 2037. One second of Delta T moves the Sun by 0.04\" and the sidereal times by "
      "far under a millisecond: these errors stay out of the figures.\n";
  out += "- TDB, the ephemeris's time, is taken as TT (within 2 ms).\n\n";

  out += "## The Sun, per decade\n\n";
  Table(out, sweep, {kRightAscension, kDeclination, kLongitude});
  out += "\n";
  Table(out, sweep, {kDistance, kDiameter});
  out += "\n## Sidereal time, per decade\n\n";
  Table(out, sweep, {kGstMinusGmst, kGstMinusGast, kLst});

  out += "\n## Reading the figures\n\n";
  // Both switches are on by default, so the single instants below are compared with the full
  // reference. They fit the tables only if the sweep ran with the same model.
  const ReferenceModel model;
  // A sweep that doesn't cover the epoch year leaves this paragraph out.
  if (const Band* epoch = YearOf(sweep, kEpochYear)) {
    // The largest magnitude in a range lies at one of its ends, hence the larger of the two
    // absolute values for GST: -0.30 to 0.10 gives 0.30. The sizes quoted for aberration, nutation
    // and the equinoxes are fixed text and don't follow the sweep.
    Append(out,
           "- In %d, the year of the orbit's elements, the panel's ecliptic longitude is "
           "%+.0f\" to %+.0f\" from the truth (%+.1f\" on 1 January at 0 h): about 20\" of "
           "that is the annual aberration and up to 17\" the nutation in longitude, which the "
           "panel leaves out, and the rest the orbit's own errors and the pulls of the Moon "
           "and the planets, which a fixed Keplerian orbit leaves out. GST is within %.2f s of "
           "mean sidereal time "
           "that year; against apparent sidereal time the equation of the equinoxes, up to "
           "1.2 s, is added.\n",
           kEpochYear, epoch[kLongitude].low, epoch[kLongitude].high,
           Compare(Wrap16(kEpochYear), 1, 1, 0, model).value[kLongitude],
           std::max(std::fabs(epoch[kGstMinusGmst].low), std::fabs(epoch[kGstMinusGmst].high)));
  }
  // Neither pointer is tested below: the sweep's own end years are within its range as long as the
  // first is not after the last.
  const Band* first = YearOf(sweep, sweep.first_year);
  const Band* last = YearOf(sweep, sweep.last_year);
  Append(out,
         "- The Sun's place drifts away from the truth the further the date lies from 1980, "
         "chiefly because the panel's perigee stays where it was in 1980 while the true one "
         "advances about 62\" a year. In %d right ascension is %+.1f s to %+.1f s from the "
         "truth (%+.1f s on 1 January at 0 h) and declination %+.0f\" to %+.0f\"; in %d "
         "%+.1f s to %+.1f s and %+.0f\" to %+.0f\".\n",
         sweep.last_year, last[kRightAscension].low, last[kRightAscension].high,
         Compare(Wrap16(sweep.last_year), 1, 1, 0, model).value[kRightAscension],
         last[kDeclination].low, last[kDeclination].high, sweep.first_year,
         first[kRightAscension].low, first[kRightAscension].high, first[kDeclination].low,
         first[kDeclination].high);
  // Uses a tally of its own for GST as displayed, apart from the per-quantity tallies behind the
  // tables.
  Append(out,
         "- On the screen the values are truncated, not rounded: right ascension loses up to "
         "0.01 s, declination and diameter up to 0.01\", and the sidereal times, shown in whole "
         "seconds, up to 1 s. As shown, GST differs from "
         "GMST by %+.2f s at most (RMS %.2f s).\n\n",
         sweep.gst_shown.largest, sweep.gst_shown.Rms());

  out += "## Reproduce\n\n";
  out +=
      "`make accuracy` installs `liberfa-dev` if it is missing, builds `tools/accuracy` and "
      "writes this file and `docs/accuracy.svg`; it prints the same text. "
      "`tests/accuracy` pins the reference to published values and checks that a "
      "deliberately wrong reference moves the differences by what it should.\n";
  return out;
}

}  // namespace acc
