/*
 * Packs the four paddings and the raw balance number into the types balance_padding takes, naming
 * each side because the orders differ.
 */
#include "engine/runtime/surface_padding.h"
#include "engine/surface/surface_resize.h"

namespace plinket::runtime {

void surface_resize_balance(SurfaceSize& size, uint32_t top, uint32_t bottom, uint32_t left, uint32_t right,
                            uint8_t balance) {
  balance_padding(size, SurfacePadding{.top = top, .bottom = bottom, .right = right, .left = left},
                  static_cast<PaddingBalance>(balance));
}

}  // namespace plinket::runtime
