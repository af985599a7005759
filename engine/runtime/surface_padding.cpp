#include "engine/runtime/surface_padding.h"

#include <algorithm>
#include <cmath>

namespace plinket::runtime {

namespace {

// Half the pixels that the cells fitting between the explicit paddings
// leave of the screen (at least one cell counts, so it may be negative
// before the floor at 0).
uint32_t balanced_half(uint32_t screen, uint32_t padding_a, uint32_t padding_b, uint32_t cell) {
  uint64_t padding = uint64_t{padding_a} + padding_b;
  uint64_t room = screen > padding ? screen - padding : 0;
  float cells = 1;
  if (cell != 0) cells = std::max(1.0f, std::trunc(static_cast<float>(room) / static_cast<float>(cell)));
  float leftover = static_cast<float>(screen) - static_cast<float>(cell) * cells;
  float half = std::max(0.0f, std::floor(leftover * 0.5f));
  return static_cast<uint32_t>(half);
}

}  // namespace

void balance_padding(SurfaceSize& size, const SurfacePadding& explicit_padding, PaddingBalance balance) {
  const SurfacePadding& e = explicit_padding;
  uint32_t vertical = balanced_half(size.screen_height, e.top, e.bottom, size.cell_height);
  uint32_t horizontal = balanced_half(size.screen_width, e.left, e.right, size.cell_width);
  size.padding_top = vertical;
  size.padding_bottom = vertical;
  size.padding_left = horizontal;
  size.padding_right = horizontal;
  if (balance != PaddingBalance::true_) return;
  uint32_t cap = static_cast<uint32_t>((uint64_t{e.right} + e.left + size.cell_width) / 2);
  if (vertical > cap) {
    size.padding_top = cap;
    size.padding_bottom = vertical + (vertical - cap);
  }
}

}  // namespace plinket::runtime
