// The kernels' scalar forms: the reference the vector forms are tested
// against, built for the baseline target only.
#include <hwy/highway.h>

#include "engine/raster/composite_formulas-inl.h"
#include "engine/raster/composite_operator.h"
#include "engine/raster/composite_scalar_kits.h"

namespace plinket::raster {

IntBlock composite_block_int_scalar(const IntBlock& dst, const IntBlock& src, CompositeOperator op) {
  return HWY_NAMESPACE::run_int<ScalarIntKit>(dst, src, op, HWY_NAMESPACE::OperatorIndexes{});
}

FloatBlock composite_block_float_scalar(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op) {
  return HWY_NAMESPACE::run_float<ScalarFloatKit>(dst, src, op, HWY_NAMESPACE::OperatorIndexes{});
}

IntPixel composite_pixel_int(IntPixel dst, IntPixel src, CompositeOperator op) {
  HWY_NAMESPACE::Quad<Lane16> d, s;
  for (int ch = 0; ch < 4; ch++) {
    d.c[ch] = {dst.c[ch]};
    s.c[ch] = {src.c[ch]};
  }
  const auto r = HWY_NAMESPACE::run_int_pixel<ScalarIntKit>(d, s, op, HWY_NAMESPACE::OperatorIndexes{});
  IntPixel out;
  for (int ch = 0; ch < 4; ch++) out.c[ch] = r.c[ch].v;
  return out;
}

}  // namespace plinket::raster
