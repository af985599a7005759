#include "engine/font/sprite/sprite_codepoint_table.h"

#include "engine/font/sprite/sprite_block.h"
#include "engine/font/sprite/sprite_box.h"
#include "engine/font/sprite/sprite_braille.h"
#include "engine/font/sprite/sprite_decoration.h"

namespace plinket::font {

namespace {

// An aligned block of 2^bits codes starting at `first`.
struct MaskedRange {
  uint32_t first;
  uint32_t mask;
  SpriteDrawFn draw;
};

constexpr MaskedRange kMaskedRanges[] = {
    {0x2500, ~uint32_t{0x7F}, sprite_draw_box},
    {0x2580, ~uint32_t{0x1F}, sprite_draw_block},
    {0x2800, ~uint32_t{0xFF}, sprite_draw_braille},
};

}  // namespace

SpriteDrawFn sprite_draw_fn_for_codepoint(uint32_t code) {
  if (code - kSpecialSpriteFirst < kSpecialSpriteCount) return kSpecialSpriteDraw[code - kSpecialSpriteFirst];
  for (const MaskedRange& range : kMaskedRanges) {
    if ((code & range.mask) == range.first) return range.draw;
  }
  return nullptr;
}

}  // namespace plinket::font
