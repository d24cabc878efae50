// FltFmt against exact computations over a large table of doubles, in two ways.
//
// The digits: the reference takes the same split of the value (FltDecExp, FltScale and the
// one correction) and from there works in decimal: the scaled double m is exactly M * 2^-k,
// that is M * 5^k / 10^k, so its decimal expansion is the digit string of M * 5^k computed
// with schoolbook big-integer arithmetic. The value m * 10^e is that expansion with the
// point moved, rounded half up once at the precision. The 39-character limit is applied by
// trying precisions from the asked one downwards.
//
// The value: the exact decimal value of the double, from its bits alone, against the
// number the text says. They differ by at most half a unit of the last digit shown and
// the rounding of the scaling, which no split of the value can hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "flt_fmt.h"

namespace {

// All decimal digits of a finite double in [0, 8): one integer digit, then the fraction.
std::string ExactDigits(double m) {
  const uint64_t bits = std::bit_cast<uint64_t>(m);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int k = 1074;  // m = mantissa * 2^-k
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    k = 1075 - biased;
  }
  // Little-endian decimal digits of mantissa * 5^k.
  std::vector<int> n;
  for (uint64_t v = mantissa; v != 0; v /= 10) n.push_back(static_cast<int>(v % 10));
  for (int i = 0; i < k; ++i) {
    int carry = 0;
    for (int& d : n) {
      const int x = d * 5 + carry;
      d = x % 10;
      carry = x / 10;
    }
    if (carry != 0) n.push_back(carry);
  }
  // k fraction digits and one integer digit.
  n.resize(static_cast<size_t>(k) + 1, 0);
  std::string digits;
  for (auto it = n.rbegin(); it != n.rend(); ++it) digits += static_cast<char>('0' + *it);
  return digits;
}

// The value m * 10^e, its digits from ExactDigits with the point moved, to q places,
// rounded half up: integer part without leading zeros, then q decimals.
std::pair<std::string, std::string> Rounded(const std::string& exact, int e, int q) {
  // exact[0] is the units digit of m; after moving the point by e it is the digit of
  // 10^e. Digit i of the result (i = 0 units, i < 0 decimals) comes from exact[e - i].
  auto digit_at = [&](int place) {  // place 0 = units of the value, -1 = first decimal
    const int index = e - place;
    if (index < 0 || index >= static_cast<int>(exact.size())) return 0;
    return exact[static_cast<size_t>(index)] - '0';
  };
  const int top = e > 0 ? e : 0;  // highest place that can hold a digit of m
  std::vector<int> digits;        // from place `top` down to place -q
  for (int place = top; place >= -q; --place) digits.push_back(digit_at(place));
  if (digit_at(-q - 1) >= 5) {
    size_t i = digits.size();
    while (i > 0 && ++digits[i - 1] == 10) digits[--i] = 0;
    if (i == 0) digits.insert(digits.begin(), 1);
  }
  std::string integer, fraction;
  const size_t integer_count = digits.size() - static_cast<size_t>(q);
  for (size_t i = 0; i < digits.size(); ++i) {
    (i < integer_count ? integer : fraction) += static_cast<char>('0' + digits[i]);
  }
  const size_t first = integer.find_first_not_of('0');
  integer = first == std::string::npos ? "0" : integer.substr(first);
  return {integer, fraction};
}

std::string Reference(double value, char conv, int precision) {
  if (std::isnan(value)) return "NAN";
  std::string sign;
  if (value < 0.0) {
    sign = "-";
    value = -value;
  }
  if (std::isinf(value)) return sign + "INF";
  int e = FltDecExp(value);
  double m = FltScale(value, static_cast<int16_t>(-e), 10.0);
  if (m < std::nextafter(0.1, 0.0)) {
    m *= 10.0;
    --e;
  }
  const std::string exact = m < 0.0625 ? "0" : ExactDigits(m);
  const bool e_style = conv == 'e' || (conv == 'g' && e > 5);
  if (!e_style) {
    for (int q = precision; q >= 0; --q) {
      const auto [integer, fraction] = Rounded(exact, e, q);
      const std::string text = sign + integer + "." + fraction;
      if (text.size() <= 39) return text;
    }
  }
  for (int q = precision; q >= 0; --q) {
    // The mantissa is m itself to q places; a carry gives 1.000, the exponent stays.
    const auto [integer, fraction] = Rounded(exact, 0, q);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    const std::string text = sign + integer + "." + fraction + exponent;
    if (text.size() <= 39) return text;
  }
  return "?";
}

double Parse(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::vector<double> TableOfDoubles() {
  std::vector<double> values = {
      0.0, -0.0, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, DBL_EPSILON, std::nextafter(DBL_MIN, 0.0),
      2451545.0, 2451545.25, 0.5, std::nextafter(0.1, 0.0), std::nextafter(1.0, 0.0),
      // Where the estimate reaches 309, and m lands on the
      // normalisation threshold.
      std::bit_cast<double>(uint64_t{0x7FE1000000000000}), 99.999999999999986, 999999.99999999988};
  auto with_neighbours = [&](double v) {
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, HUGE_VAL));
  };
  // Powers of ten, the boundaries of the exponent estimate, and their neighbours.
  for (int k = -323; k <= 308; ++k) with_neighbours(Parse("1e" + std::to_string(k)));
  // Values half way at each precision, in both styles.
  const char* const stems[] = {"0", "1", "2", "4", "9", "99", "12345", "999999", "2451545"};
  for (int p = 0; p <= 16; ++p) {
    const std::string zeros(static_cast<size_t>(p), '0');
    const std::string nines(static_cast<size_t>(p), '9');
    for (const char* stem : stems) {
      with_neighbours(Parse(std::string(stem) + "." + zeros + "5"));
      with_neighbours(Parse(std::string(stem) + "." + nines + "5"));
    }
    for (int exp : {-300, -40, -5, -1, 0, 3, 7, 40, 300}) {
      with_neighbours(Parse("0." + zeros + "5e" + std::to_string(exp)));
      with_neighbours(Parse("0.1" + nines + "5e" + std::to_string(exp)));
      with_neighbours(Parse("0." + nines + "95e" + std::to_string(exp)));
    }
  }
  // Subnormals across their range.
  for (int shift = 0; shift < 52; shift += 3) {
    values.push_back(std::bit_cast<double>(uint64_t{1} << shift));
    values.push_back(std::bit_cast<double>((uint64_t{1} << shift) * 3 + 7));
  }
  // Bit patterns and short decimals at random, the same each run.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 1500; ++i) {
    const double v = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFF);
    if (std::isfinite(v)) values.push_back(v);
  }
  for (int i = 0; i < 1500; ++i) {
    const auto digits = static_cast<int64_t>(random() % 100000000);
    const auto places = static_cast<double>(random() % 12);
    values.push_back(static_cast<double>(digits) / std::pow(10.0, places));
  }
  const size_t positive = values.size();
  for (size_t i = 0; i < positive; i += 7) values.push_back(-values[i]);
  return values;
}

void CompareStyle(char conv) {
  static const std::vector<double> values = TableOfDoubles();
  int failures = 0;
  for (const double value : values) {
    for (int16_t precision = 0; precision <= 15; ++precision) {
      char buf[kStrFmtFltBuf];
      FltFmt(buf, value, conv, precision);
      const std::string want = Reference(value, conv, precision);
      if (want != buf && ++failures <= 20) {
        ADD_FAILURE() << "%." << precision << conv << " of " << std::hexfloat << value
                      << std::defaultfloat << " (" << value << "): got " << buf << ", want "
                      << want;
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << values.size() * 16 << " conversions";
}

// The exact value of a positive finite double from its bits alone: 0.digits * 10^exp10.
struct Decimal {
  std::string digits;
  int exp10 = 0;
};

Decimal ExactValue(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exp2 = -1074;  // v = mantissa * 2^exp2
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exp2 = biased - 1075;
  }
  // mantissa * 2^exp2, or mantissa * 5^-exp2 whose point then moves exp2 places, in
  // little-endian limbs of nine decimal digits.
  constexpr uint64_t kLimb = 1'000'000'000;
  std::vector<uint64_t> limbs = {mantissa % kLimb, mantissa / kLimb % kLimb,
                                 mantissa / kLimb / kLimb};
  const auto multiply = [&](uint64_t factor) {
    uint64_t carry = 0;
    for (uint64_t& limb : limbs) {
      const uint64_t x = limb * factor + carry;
      limb = x % kLimb;
      carry = x / kLimb;
    }
    for (; carry != 0; carry /= kLimb) limbs.push_back(carry % kLimb);
  };
  for (int left = exp2; left > 0; left -= 29) multiply(uint64_t{1} << (left < 29 ? left : 29));
  for (int left = -exp2; left > 0; left -= 12) {
    uint64_t power = 1;
    for (int i = 0; i < (left < 12 ? left : 12); ++i) power *= 5;
    multiply(power);
  }
  std::string digits;
  for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
    char limb[16];
    std::snprintf(limb, sizeof limb, "%09llu", static_cast<unsigned long long>(*it));
    digits += limb;
  }
  const size_t first = digits.find_first_not_of('0');
  Decimal d;
  d.digits = first == std::string::npos ? "" : digits.substr(first);
  d.exp10 = static_cast<int>(d.digits.size()) + (exp2 < 0 ? exp2 : 0);
  return d;
}

// The digit of the place 10^place.
int DigitAt(const Decimal& d, int place) {
  const int index = d.exp10 - 1 - place;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return 0;
  return d.digits[static_cast<size_t>(index)] - '0';
}

// |a - b|, counting only the places from 10^low up.
long double Distance(const Decimal& a, const Decimal& b, int low) {
  const int top = std::max(a.exp10, b.exp10);
  std::vector<int> x, y;  // most significant place first
  for (int place = top; place >= low; --place) {
    x.push_back(DigitAt(a, place));
    y.push_back(DigitAt(b, place));
  }
  if (x < y) std::swap(x, y);
  std::string difference;
  int borrow = 0;
  for (size_t i = x.size(); i-- > 0;) {
    int digit = x[i] - y[i] - borrow;
    borrow = digit < 0 ? 1 : 0;
    difference.insert(difference.begin(), static_cast<char>('0' + digit + 10 * borrow));
  }
  return std::strtold((difference + "e" + std::to_string(low)).c_str(), nullptr);
}

// The number a text of FltFmt says, and the place of its last digit.
Decimal TextValue(std::string text, int& last) {
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  int exponent = 0;
  const size_t e = text.find('E');
  if (e != std::string::npos) {
    exponent = std::atoi(text.c_str() + e + 1);
    text.resize(e);
  }
  const size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  last = exponent - static_cast<int>(fraction.size());
  Decimal d;
  d.digits = integer + fraction;
  d.exp10 = static_cast<int>(integer.size()) + exponent;
  const size_t first = d.digits.find_first_not_of('0');
  d.exp10 -= static_cast<int>(first == std::string::npos ? d.digits.size() : first);
  d.digits = first == std::string::npos ? "" : d.digits.substr(first);
  return d;
}

// The scaling's products are rounded to double some twenty times at most, each by half a
// unit in the 53rd bit.
constexpr long double kScalingError = 0x1p-48L;

void CompareValue(char conv) {
  static const std::vector<double> values = TableOfDoubles();
  int failures = 0;
  for (const double value : values) {
    // Below 1/16 * 10^-308 the scaled m lies below 1/16 and has no digits: such a value
    // prints as zero does.
    const double magnitude = std::fabs(value) < 0.0625e-308 ? 0.0 : std::fabs(value);
    const Decimal exact = ExactValue(magnitude);
    for (int16_t precision = 0; precision <= 15; ++precision) {
      char buf[kStrFmtFltBuf];
      FltFmt(buf, value, conv, precision);
      int last = 0;
      const Decimal said = TextValue(buf, last);
      const std::string text = buf;
      const size_t point = text.find('.');
      const size_t end = std::min(text.find('E'), text.size());
      const size_t decimals = point == std::string::npos ? 0 : end - point - 1;
      // Thirty places below the last digit shown, far beneath the error allowed.
      const long double off = Distance(said, exact, last - 30);
      const long double allowed = 0.5L * std::pow(10.0L, last) * (1.0L + 1e-12L) +
                                  kScalingError * static_cast<long double>(magnitude) +
                                  std::pow(10.0L, last - 30);
      const bool fine = (value < 0.0) == (text[0] == '-') && point != std::string::npos &&
                        decimals <= static_cast<size_t>(precision) && off <= allowed;
      if (!fine && ++failures <= 20) {
        ADD_FAILURE() << "%." << precision << conv << " of " << std::hexfloat << value
                      << std::defaultfloat << " (" << value << "): " << buf << " is "
                      << static_cast<double>(off) << " off";
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << values.size() * 16 << " conversions";
}

TEST(FltExact, FStyleSaysTheValueOfTheDouble) { CompareValue('f'); }
TEST(FltExact, EStyleSaysTheValueOfTheDouble) { CompareValue('e'); }
TEST(FltExact, GStyleSaysTheValueOfTheDouble) { CompareValue('g'); }

TEST(FltExact, FStyleAgreesWithExactDigits) { CompareStyle('f'); }
TEST(FltExact, EStyleAgreesWithExactDigits) { CompareStyle('e'); }
TEST(FltExact, GStyleAgreesWithExactDigits) { CompareStyle('g'); }

TEST(FltExact, ReferenceReproducesKnownDigits) {
  // The reference itself, on figures worked out by hand.
  EXPECT_EQ(Reference(2451545.0, 'f', 11), "2451544.99999999997");
  EXPECT_EQ(Reference(2451545.25, 'f', 11), "2451545.25000000012");
  EXPECT_EQ(Reference(0.0, 'e', 6), "0.000000E-308");
  EXPECT_EQ(Reference(999999.5, 'g', 6), "1.000000E+06");
  const std::string digits = ExactDigits(0.375);
  EXPECT_EQ(digits.substr(0, 4), "0375");
  EXPECT_EQ(digits.find_first_not_of('0', 4), std::string::npos);
}

}  // namespace
