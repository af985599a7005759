#include "engine/font/sprite/sprite_codepoint_table.h"

#include "engine/font/sprite/sprite_block.h"
#include "engine/font/sprite/sprite_box.h"
#include "engine/font/sprite/sprite_braille.h"
#include "engine/font/sprite/sprite_branch.h"
#include "engine/font/sprite/sprite_decoration.h"
#include "engine/font/sprite/sprite_legacy_diagonal.h"
#include "engine/font/sprite/sprite_mosaic.h"
#include "engine/font/sprite/sprite_powerline.h"
#include "engine/font/sprite/sprite_supplement.h"

namespace plinket::font {

namespace {

// Inclusive ranges, in the order they are tried; the first match decides.
struct SpriteRange {
  uint32_t first;
  uint32_t last;
  SpriteDrawFn draw;
};

constexpr SpriteRange kSpriteRanges[] = {
    {0x2500, 0x257F, sprite_draw_box},
    {0x2580, 0x259F, sprite_draw_block},
    {0x25E2, 0x25E5, sprite_draw_triangle},
    {0x25F8, 0x25FA, sprite_draw_triangle_outline},
    {0x25FF, 0x25FF, sprite_draw_triangle_outline},
    {0x2800, 0x28FF, sprite_draw_braille},
    {0xE0B0, 0xE0BF, sprite_draw_powerline},
    {0xE0D2, 0xE0D2, sprite_draw_powerline},
    {0xE0D4, 0xE0D4, sprite_draw_powerline},
    {0xF5D0, 0xF60D, sprite_draw_branch},
    {0x1CC1B, 0x1CC1E, sprite_draw_corner_tick},
    {0x1CC21, 0x1CC2F, sprite_draw_separated_quadrant},
    {0x1CC30, 0x1CC3F, sprite_draw_circle_arc_piece},
    {0x1CD00, 0x1CDE5, sprite_draw_octant},
    {0x1CE00, 0x1CE01, sprite_draw_half_circle_pair},
    {0x1CE0B, 0x1CE0C, sprite_draw_half_ellipse},
    {0x1CE16, 0x1CE19, sprite_draw_vertical_tick},
    {0x1CE51, 0x1CE8F, sprite_draw_separated_sextant},
    {0x1CE90, 0x1CEAF, sprite_draw_sixteenth},
    {0x1FB00, 0x1FB3B, sprite_draw_sextant},
    {0x1FB3C, 0x1FB67, sprite_draw_smooth_mosaic},
    {0x1FB68, 0x1FB6F, sprite_draw_triangular_block},
    {0x1FB70, 0x1FB75, sprite_draw_eighth_vertical},
    {0x1FB76, 0x1FB7B, sprite_draw_eighth_horizontal},
    {0x1FB7C, 0x1FB97, sprite_draw_legacy_block},
    {0x1FB98, 0x1FB99, sprite_draw_hatch},
    {0x1FB9A, 0x1FB9F, sprite_draw_triangular_half},
    {0x1FBA0, 0x1FBAE, sprite_draw_diagonal_segments},
    {0x1FBAF, 0x1FBAF, sprite_draw_legacy_misc},
    {0x1FBBD, 0x1FBBF, sprite_draw_legacy_misc},
    {0x1FBCE, 0x1FBCF, sprite_draw_legacy_misc},
    {0x1FBD0, 0x1FBDF, sprite_draw_corner_diagonals},
    {0x1FBE0, 0x1FBEF, sprite_draw_circle_piece},
};

}  // namespace

SpriteDrawFn sprite_draw_fn_for_codepoint(uint32_t code) {
  if (code - kSpecialSpriteFirst < kSpecialSpriteCount) return kSpecialSpriteDraw[code - kSpecialSpriteFirst];
  if (code == kCursorLockSprite) return sprite_draw_cursor_lock;
  for (const SpriteRange& range : kSpriteRanges) {
    if (code >= range.first && code <= range.last) return range.draw;
  }
  return nullptr;
}

}  // namespace plinket::font
