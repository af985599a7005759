// The kernels' vector forms: 16 lanes as two vectors of eight 16-bit lanes
// or four vectors of four floats, compiled for every x86-64 target and
// chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/raster/composite_block.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/raster/composite_formulas-inl.h"
#include "engine/raster/composite_operator.h"
#include "engine/raster/composite_scalar_kits.h"

HWY_BEFORE_NAMESPACE();
namespace plinket::raster {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane per vector: the scalar kits are the vector form.
using IntKit = ScalarIntKit;
using FloatKit = ScalarFloatKit;
#else
struct IntKit {
  using D = hn::FixedTag<uint16_t, 8>;
  using V = hn::Vec<D>;
  static constexpr int kLanes = 8;
  static V set(int v) { return hn::Set(D(), uint16_t(v)); }
  static V d(V x) { return hn::ShiftRight<7>(hn::MulHigh(x, set(32897))); }
  // (255 + a)·s passes 16 bits; 255·s divides exactly.
  static V d_plus255_mul(V a, V s) { return s + d(a * s); }
  // ⌊2p ÷ 255⌋ = 2⌊p ÷ 255⌋, plus 1 when the remainder of p is 128 or more.
  static V d_twice_mul(V a, V b) {
    const V p = a * b;
    const V q = d(p);
    const V r = p - q * set(255);
    return q + q + hn::ShiftRight<7>(r);
  }
  static V min(V a, V b) { return hn::Min(a, b); }
  static V max(V a, V b) { return hn::Max(a, b); }
  static hn::Mask<D> le(V a, V b) { return hn::Not(hn::Gt(a, b)); }
  static V select(hn::Mask<D> m, V a, V b) { return hn::IfThenElse(m, a, b); }
  static V load(const uint16_t* p) { return hn::Load(D(), p); }
  static void store(V v, uint16_t* p) { hn::Store(v, D(), p); }
};

struct FloatKit {
  using D = hn::FixedTag<float, 4>;
  using V = hn::Vec<D>;
  using M = hn::Mask<D>;
  static constexpr int kLanes = 4;
  static V set(float v) { return hn::Set(D(), v); }
  // minNum and maxNum, with the comparison of the scalar form.
  static V min(V a, V b) {
    return hn::IfThenElse(hn::IsNaN(a), b, hn::IfThenElse(hn::IsNaN(b), a, hn::IfThenElse(hn::Lt(b, a), b, a)));
  }
  static V max(V a, V b) {
    return hn::IfThenElse(hn::IsNaN(a), b, hn::IfThenElse(hn::IsNaN(b), a, hn::IfThenElse(hn::Gt(b, a), b, a)));
  }
  static M lt(V a, V b) { return hn::Lt(a, b); }
  static M le(V a, V b) { return hn::Le(a, b); }
  static M eq(V a, V b) { return hn::Eq(a, b); }
  static M and_(M a, M b) { return hn::And(a, b); }
  static V select(M m, V a, V b) { return hn::IfThenElse(m, a, b); }
  static V sqrt(V v) { return hn::Sqrt(v); }
  static V load(const float* p) { return hn::Load(D(), p); }
  static void store(V v, float* p) { hn::Store(v, D(), p); }
};
#endif

IntBlock CompositeBlockInt(const IntBlock& dst, const IntBlock& src, CompositeOperator op) {
  return run_int<IntKit>(dst, src, op, OperatorIndexes{});
}

FloatBlock CompositeBlockFloat(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op) {
  return run_float<FloatKit>(dst, src, op, OperatorIndexes{});
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace plinket::raster
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plinket::raster {
HWY_EXPORT(CompositeBlockInt);
HWY_EXPORT(CompositeBlockFloat);

IntBlock composite_block_int(const IntBlock& dst, const IntBlock& src, CompositeOperator op) {
  return HWY_DYNAMIC_DISPATCH(CompositeBlockInt)(dst, src, op);
}

FloatBlock composite_block_float(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op) {
  return HWY_DYNAMIC_DISPATCH(CompositeBlockFloat)(dst, src, op);
}
}  // namespace plinket::raster
#endif
