// How the pixels left over around the grid are spread: the explicit padding
// decides how many cells fit, and the whole leftover is then split evenly
// around the grid ("window-padding-balance"), with the top held near the
// sides' padding in the true form so the text does not float down.
#pragma once

#include <cstdint>

#include "engine/base/surface_size.h"

namespace plinket::runtime {

// The values of "window-padding-balance", in its order.
enum class PaddingBalance : uint8_t { false_ = 0, true_ = 1, equal = 2 };

// Pixels.
struct SurfacePadding {
  uint32_t top = 0;
  uint32_t bottom = 0;
  uint32_t right = 0;
  uint32_t left = 0;
};

// Reads the screen and cell sizes, writes the four paddings. Callers skip it
// when the balance is false; any value but true balances equally.
void balance_padding(SurfaceSize& size, const SurfacePadding& explicit_padding, PaddingBalance balance);

}  // namespace plinket::runtime
