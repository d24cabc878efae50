// The plot: one panel per difference, the range it takes in each year drawn as a band against
// the year, so that its growth away from 1980 reads at a glance.
#include <cmath>

#include "acc_report.h"

namespace acc {
namespace {

constexpr double kWidth = 980.0;
constexpr double kPanelWidth = 400.0;
constexpr double kPanelHeight = 140.0;
constexpr double kLeft = 75.0;  // room for the tick labels
constexpr double kColumnStep = 490.0;
constexpr double kRowStep = 200.0;
constexpr double kTop = 70.0;  // the title above the first row
constexpr int kColumns = 2;
constexpr double kEpochYear = 1980.0;

// A tick step of 1, 2 or 5 times a power of ten giving about five intervals.
double TickStep(double span) {
  // The span must be above 0 for the logarithm. A span of 7 gives rough 1.4 and power 1, so the
  // step is 2; a span of 40 gives rough 8, past 5, and falls through to 10.
  const double rough = span / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * power >= rough) return m * power;
  }
  return 10.0 * power;
}

struct Axis {
  double low, high, step;
};

// The range of one difference over the whole sweep, widened to whole ticks and to take in 0.
Axis AxisOf(const Sweep& sweep, size_t q) {
  double low = 0.0, high = 0.0;
  for (const auto& year : sweep.years) {
    if (year[q].low > year[q].high) continue;
    low = std::min(low, year[q].low);
    high = std::max(high, year[q].high);
  }
  // With all differences zero, a range of 1 keeps TickStep from a zero span and py from dividing
  // by 0.
  if (high - low <= 0.0) high = low + 1.0;
  const double step = TickStep(high - low);
  // For differences from -0.3 to 1.1 the step is 0.5 and the axis runs from -0.5 to 1.5.
  return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

void DrawPanel(std::string& out, const Sweep& sweep, size_t q, double x0, double y0) {
  const Axis axis = AxisOf(sweep, q);
  // The axis runs to the end of the last year, so 1902 to 2037 is 136 years wide.
  const double first = sweep.first_year, last = sweep.last_year + 1.0;
  auto px = [&](double year) { return x0 + (year - first) / (last - first) * kPanelWidth; };
  // SVG's y grows downwards, so axis.low maps to the frame's bottom edge and axis.high to y0.
  auto py = [&](double v) {
    return y0 + kPanelHeight - (v - axis.low) / (axis.high - axis.low) * kPanelHeight;
  };

  Append(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"title\">%s (%s)</text>\n", x0, y0 - 10.0,
         kQuantities[q].name, kQuantities[q].unit);
  Append(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" class=\"frame\"/>\n", x0,
         y0, kPanelWidth, kPanelHeight);
  // The half step of slack keeps the top tick when repeated addition rounds past axis.high. The
  // same rounding can leave a tiny value at zero, which is snapped so that it is labelled 0 and
  // drawn as the zero line.
  for (double v = axis.low; v <= axis.high + axis.step / 2.0; v += axis.step) {
    const double tick = std::fabs(v) < axis.step / 2.0 ? 0.0 : v;
    Append(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"%s\"/>\n", x0,
           py(tick), x0 + kPanelWidth, py(tick), tick == 0.0 ? "zero" : "grid");
    Append(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"ylabel\">%g</text>\n", x0 - 5.0,
           py(tick) + 4.0, tick);
  }
  // Starts at the first multiple of 20 not before the first year: 1920 for 1902. The epoch gets
  // its line only because 1980 is itself such a multiple.
  for (double year = std::ceil(first / 20.0) * 20.0; year <= last; year += 20.0) {
    const bool epoch = year == kEpochYear;
    Append(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"%s\"/>\n", px(year),
           y0, px(year), y0 + kPanelHeight, epoch ? "epoch" : "grid");
    Append(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"xlabel\">%.0f</text>\n", px(year),
           y0 + kPanelHeight + 15.0, year);
  }

  // The band: the highs from left to right, then the lows back.
  out += "<polygon class=\"band\" points=\"";
  const size_t n = sweep.years.size();
  auto mid = [&](size_t i) { return px(first + static_cast<double>(i) + 0.5); };
  for (size_t i = 0; i < n; ++i) {
    const Band& b = sweep.years[i][q];
    if (b.low <= b.high) Append(out, "%.1f,%.1f ", mid(i), py(b.high));
  }
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping, and an
  // empty sweep adds no points.
  for (size_t i = n; i-- > 0;) {
    const Band& b = sweep.years[i][q];
    if (b.low <= b.high) Append(out, "%.1f,%.1f ", mid(i), py(b.low));
  }
  out += "\"/>\n";
}

}  // namespace

std::string SvgPlot(const Sweep& sweep) {
  // Rounded up, so an odd count still gets its last row: 8 differences make 4 rows and a height of
  // 870.
  const size_t rows = (kQuantityCount + kColumns - 1) / kColumns;
  const double height = kTop + static_cast<double>(rows) * kRowStep;
  std::string out;
  Append(out,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
         "viewBox=\"0 0 %.0f %.0f\">\n",
         kWidth, height, kWidth, height);
  // Added with += rather than Append, whose formatting would take the 100% for a conversion. The
  // white rectangle comes before the panels because later SVG elements paint over earlier ones.
  out +=
      "<style>\n"
      "text { font-family: sans-serif; font-size: 12px; fill: #222; }\n"
      ".head { font-size: 16px; font-weight: bold; }\n"
      ".title { font-weight: bold; }\n"
      ".ylabel { text-anchor: end; }\n"
      ".xlabel { text-anchor: middle; }\n"
      ".frame { fill: none; stroke: #888; }\n"
      ".grid { stroke: #ddd; }\n"
      ".zero { stroke: #888; }\n"
      ".epoch { stroke: #c00; stroke-dasharray: 4 3; }\n"
      ".band { fill: #3465a4; fill-opacity: 0.55; stroke: #3465a4; stroke-width: 0.6; }\n"
      "</style>\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  Append(out,
         "<text x=\"%.1f\" y=\"24\" class=\"head\">The panels less ERFA, every day %d-%d at 0 h "
         "and 12 h UT</text>\n",
         kLeft, sweep.first_year, sweep.last_year);
  Append(out,
         "<text x=\"%.1f\" y=\"44\">Each band is the range of the difference within a year; "
         "the dashed line is the orbit's epoch, 1980.</text>\n",
         kLeft);
  for (size_t q = 0; q < kQuantityCount; ++q) {
    // Panels fill row by row, left to right: q = 3 lands in column 1, row 1, at x 565 and y 290.
    const double x0 = kLeft + static_cast<double>(q % kColumns) * kColumnStep;
    const double y0 = kTop + 20.0 + static_cast<double>(q / kColumns) * kRowStep;
    DrawPanel(out, sweep, q, x0, y0);
  }
  out += "</svg>\n";
  return out;
}

}  // namespace acc
