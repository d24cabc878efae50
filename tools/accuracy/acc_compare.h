// The panels less the reference, one instant at a time, and the tallies the report is made of.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "acc_reference.h"

namespace acc {

enum Quantity {
  kRightAscension,  // seconds of time
  kDeclination,     // arcseconds
  kLongitude,       // arcseconds
  kDistance,        // astronomical units
  kDiameter,        // arcseconds
  kGstMinusGmst,    // seconds
  kGstMinusGast,    // seconds
  kLst,             // seconds
  kQuantityCount
};

struct QuantityInfo {
  const char* name;
  const char* unit;
  int decimals;  // of one figure in the tables
};
extern const std::array<QuantityInfo, kQuantityCount> kQuantities;

// The longitude whose local sidereal time is compared: the usage screen's example, west.
inline constexpr double kSiteLongitudeWest = 149.62;

struct Difference {
  std::array<double, kQuantityCount> value;  // the panel's less the reference's
  double gst_shown_minus_gmst;               // the GST as shown, truncated to whole seconds
};

// At `hour` UT of a date. The panels run with a GMT offset of 0, so their local time is UT.
Difference Compare(int16_t year, int16_t month, int16_t day, int16_t hour,
                   const ReferenceModel& model);

struct Tally {
  double largest = 0.0;  // the difference of largest magnitude, with its sign
  double sum_of_squares = 0.0;
  long count = 0;
  void Add(double d);
  double Rms() const;
};

struct Band {
  double low, high;
};

struct Span {
  int first_year, last_year;
  std::array<Tally, kQuantityCount> tally;
};

// Every day of the years from first_year to last_year at 0 h and 12 h UT.
struct Sweep {
  int first_year = 0, last_year = 0;
  std::vector<Span> decades;  // the first and last only partly when the years say so
  Span whole{};
  Tally gst_shown;
  // The range of each difference in each year, from the first year.
  std::vector<std::array<Band, kQuantityCount>> years;
};

Sweep RunSweep(int first_year, int last_year, const ReferenceModel& model);

}  // namespace acc
