// The few floating-point rules the rasterizer's exact results rest on: IEEE
// minNum and maxNum (a NaN operand yields the other one), and rounding to
// 8-bit channels with ties away from zero.
#pragma once

#include <cmath>
#include <cstdint>

namespace plinket::raster {

// Not std::fmin: the vector kernels select with the same comparison, so both
// forms agree on signed zeros too.
inline float min_num(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}

inline float max_num(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b > a ? b : a;
}

inline double min_num(double a, double b) { return std::fmin(a, b); }
inline double max_num(double a, double b) { return std::fmax(a, b); }

// max(min(v, 1), 0): a NaN becomes 1.
inline float clamp01(float v) { return max_num(min_num(v, 1.0f), 0.0f); }

// 255 · v rounded half away from zero as an unsigned integer; NaN and
// negative values give 0. Truncating and testing the (exact) fraction is
// std::round without its library call.
inline uint32_t quantise_255(float v) {
  const float x = v * 255.0f;
  if (!(x > 0.0f)) return 0;
  if (x >= 4294967296.0f) return UINT32_MAX;
  const uint32_t whole = uint32_t(x);
  return whole + (x - float(whole) >= 0.5f ? 1 : 0);
}

// v rounded half away from zero to a signed 32-bit integer, saturating; NaN
// gives the lower bound. Truncation and the exact fraction, without the
// library round.
inline int32_t round_to_int32(double v) {
  if (!(v > -2147483648.5)) return INT32_MIN;
  if (v >= 2147483647.5) return INT32_MAX;
  const int64_t whole = int64_t(v);
  const double fraction = v - double(whole);
  return int32_t(whole + (fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0));
}

// ⌊x ÷ 255⌋ for x below 65536.
inline uint32_t div255(uint32_t x) { return (x * 32897u) >> 23; }

}  // namespace plinket::raster
