// The lane kits of the kernels' scalar forms: one lane per value, wrapping
// 16-bit integers as the vector lanes wrap, and the overlay terms that pass
// 16 bits computed in 32-bit arithmetic as the formulas state them.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/raster/float_ops.h"

namespace plinket::raster {

struct Lane16 {
  uint16_t v;
};

inline Lane16 operator+(Lane16 a, Lane16 b) { return {uint16_t(a.v + b.v)}; }
inline Lane16 operator-(Lane16 a, Lane16 b) { return {uint16_t(a.v - b.v)}; }
inline Lane16 operator*(Lane16 a, Lane16 b) { return {uint16_t(uint32_t(a.v) * b.v)}; }

struct ScalarIntKit {
  using V = Lane16;
  static constexpr int kLanes = 1;
  static V set(int v) { return {uint16_t(v)}; }
  static V d(V x) { return {uint16_t(div255(x.v))}; }
  // ⌊x ÷ 255⌋ for any 32-bit x.
  static V d32(int32_t x) { return {uint16_t((uint64_t(uint32_t(x)) * 2155905153ull) >> 39)}; }
  static V d_plus255_mul(V a, V s) { return d32((255 + int32_t(a.v)) * int32_t(s.v)); }
  static V d_twice_mul(V a, V b) { return d32(2 * int32_t(a.v) * int32_t(b.v)); }
  static V min(V a, V b) { return a.v < b.v ? a : b; }
  static V max(V a, V b) { return a.v > b.v ? a : b; }
  static bool le(V a, V b) { return a.v <= b.v; }
  static V select(bool m, V a, V b) { return m ? a : b; }
  static V load(const uint16_t* p) { return {*p}; }
  static void store(V v, uint16_t* p) { *p = v.v; }
};

struct ScalarFloatKit {
  using V = float;
  static constexpr int kLanes = 1;
  static V set(float v) { return v; }
  static V min(V a, V b) { return min_num(a, b); }
  static V max(V a, V b) { return max_num(a, b); }
  static bool lt(V a, V b) { return a < b; }
  static bool le(V a, V b) { return a <= b; }
  static bool eq(V a, V b) { return a == b; }
  static bool and_(bool a, bool b) { return a && b; }
  static V select(bool m, V a, V b) { return m ? a : b; }
  static V sqrt(V v) { return std::sqrt(v); }
  static V load(const float* p) { return *p; }
  static void store(V v, float* p) { *p = v; }
};

}  // namespace plinket::raster
