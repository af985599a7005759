// The kernels' scalar forms: the reference the vector forms are tested
// against, built for the baseline target only.
#include <hwy/highway.h>

#include "engine/raster/composite_formulas-inl.h"
#include "engine/raster/composite_operator.h"
#include "engine/raster/composite_scalar_kits.h"
#include "engine/raster/float_ops.h"

namespace plinket::raster {

IntBlock composite_block_int_scalar(const IntBlock& dst, const IntBlock& src, CompositeOperator op) {
  return HWY_NAMESPACE::run_int<ScalarIntKit>(dst, src, op, HWY_NAMESPACE::OperatorIndexes{});
}

FloatBlock composite_block_float_scalar(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op) {
  return HWY_NAMESPACE::run_float<ScalarFloatKit>(dst, src, op, HWY_NAMESPACE::OperatorIndexes{});
}

IntPixel composite_pixel_int(IntPixel dst, IntPixel src, CompositeOperator op) {
  // The two operators of the opaque-colour shortcut, without the table.
  if (op == CompositeOperator::src) return src;
  if (op == CompositeOperator::src_over) {
    const uint32_t keep = 255u - src.c[3];
    IntPixel r;
    for (int ch = 0; ch < 3; ch++) r.c[ch] = uint16_t(src.c[ch] + div255(uint16_t(dst.c[ch] * keep)));
    r.c[3] = uint16_t(src.c[3] + dst.c[3] - div255(uint16_t(dst.c[3] * src.c[3])));
    return r;
  }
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
