// The Sun's place from a fixed Keplerian orbit: mean anomaly from the days since the epoch,
// Kepler's equation by Newton's method, true anomaly, then ecliptic to equatorial coordinates.
// No nutation, aberration or precession.
#include <cmath>
#include <limits>

#include "ast.h"
#include "ast_internal.h"

using ast::Degrees;
using ast::Radians;

double AstKepler(double eccentricity, double mean_anomaly) {
  // The iteration runs in degrees, so the eccentricity is scaled to degrees as well.
  const double e = eccentricity;
  const double m = mean_anomaly;
  double big_e = m;
  double big_e_r = Radians(m);
  const double e_deg = Degrees(e);
  double delta = 1.0;
  double e1 = m;
  // The Sun's orbit converges within three passes; the limit only stops an eccentricity
  // near or beyond 1, or a mean anomaly so large that a step is lost in its rounding, from
  // cycling forever.
  for (int pass = 0; (delta > 1e-9 || delta < -1e-9) && pass < AstKeplerPassLimit; ++pass) {
    const double slope = 1.0 - std::cos(big_e_r) * e;
    if (slope == 0.0) return std::numeric_limits<double>::quiet_NaN();
    e1 = ((((std::sin(big_e_r) * e_deg) + m) - big_e) / slope) + big_e;
    delta = big_e - e1;
    big_e_r = Radians(e1);
    big_e = e1;
  }
  return e1;
}

void AstEclToEqu(double longitude, double latitude, double* ra, double* dec) {
  const double lambda_r = Radians(longitude);
  const double beta_r = Radians(latitude);
  const double eps_r = Radians(EclipticObliquity);

  const double sin_dec = (std::sin(lambda_r) * (std::sin(eps_r) * std::cos(beta_r))) +
                         (std::cos(eps_r) * std::sin(beta_r));
  const double delta = Degrees(std::asin(sin_dec));

  // The cosine of a double is never exactly zero, so the quotient is always defined; a NaN
  // from a non-finite angle passes through.
  const double y = (std::cos(eps_r) * std::sin(lambda_r)) - (std::sin(eps_r) * std::tan(beta_r));
  const double x = std::cos(lambda_r);
  double a = Degrees(std::atan(y / x));

  // The arc tangent gives -90 to 90; the signs of x and y pick the quadrant. With y = 0 no
  // case applies and the arc tangent stands.
  if (x < 0.0 && y > 0.0) {
    a = ast::SubtractWhileAbove(ast::AddWhileBelow(a, 90.0, 180.0), 180.0, 180.0);
  } else if (x > 0.0 && y > 0.0) {
    a = ast::SubtractWhileAbove(ast::AddWhileBelow(a, 0.0, 180.0), 90.0, 180.0);
  } else if (x > 0.0 && y < 0.0) {
    a = ast::SubtractWhileAbove(ast::AddWhileBelow(a, 270.0, 180.0), 360.0, 180.0);
  } else if (x < 0.0 && y < 0.0) {
    a = ast::SubtractWhileAbove(ast::AddWhileBelow(a, 180.0, 180.0), 270.0, 180.0);
  }

  ast::Put(ra, a / 15.0);
  ast::Put(dec, delta);
}

void AstSunPos(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
               int16_t second, double* ra, double* dec, double* size, double* dist) {
  constexpr double e = SunEccentricity;

  double d = AstDayDiff(1, 1, 1980, month, day, year) + 1.0;
  d = AstHmsToHours(hour, minute, second) / 24.0 + d;

  // N = 360 is left as it is.
  double n = d * SunMeanMotion;
  n = ast::SubtractWhileAbove(ast::AddWhileBelow(n, 0.0, 360.0), 360.0, 360.0);

  // N is at most 360 here, so M stays below 360 without a test.
  double m = (n + SunEpochLongitude) - SunPerigeeLongitude;
  m = ast::AddWhileBelow(m, 0.0, 360.0);

  const double big_e = AstKepler(e, m);

  const double k = std::sqrt((e + 1.0) / (1.0 - e));
  const double nu = Degrees(std::atan(std::tan(Radians(big_e / 2.0)) * k) * 2.0);
  const double nu_r = Radians(nu);

  const double r = ((1.0 - e * e) * SunSemiMajorAxisKm) / (std::cos(nu_r) * e + 1.0);
  const double theta = ((std::cos(nu_r) * e + 1.0) / (1.0 - e * e)) * SunAngularSize0;
  ast::Put(size, theta);
  ast::Put(dist, r);

  // Longitude 360 is left as it is, and gives a right ascension of 24 h rather than 0.
  const double lambda = ast::SubtractWhileAbove(nu + SunPerigeeLongitude, 360.0, 360.0);
  AstEclToEqu(lambda, 0.0, ra, dec);
}
