// Core Animation's cubic Bézier timing curves, from (0,0) to (1,1).
#pragma once

namespace orvane::platform {

// The curve's y where its x is `fraction`, for control points (x1,y1)
// and (x2,y2).
inline double timingCurve(double x1, double y1, double x2, double y2, double fraction) {
  const auto at = [](double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  double lo = 0, hi = 1, s = fraction;
  for (int i = 0; i < 60; ++i) {
    s = (lo + hi) / 2;
    if (at(x1, x2, s) < fraction) {
      lo = s;
    } else {
      hi = s;
    }
  }
  return at(y1, y2, s);
}

inline double easeInEaseOut(double fraction) { return timingCurve(0.42, 0, 0.58, 1, fraction); }

}  // namespace orvane::platform
