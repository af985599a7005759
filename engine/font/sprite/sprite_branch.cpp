#include "engine/font/sprite/sprite_branch.h"

#include "engine/font/sprite/sprite_box.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::SpriteCanvas;

namespace {

// A bend combination's pieces in drawing order: lanes and the four corners.
enum class Piece : uint8_t { none, vertical, horizontal, down_right, down_left, up_left, up_right };

using P = Piece;

constexpr Piece kBends[24][3] = {
    {P::down_right},                                 // U+F5D6
    {P::down_left},                                  // U+F5D7
    {P::up_right},                                   // U+F5D8
    {P::up_left},                                    // U+F5D9
    {P::vertical, P::up_right},                      // U+F5DA
    {P::vertical, P::down_right},                    // U+F5DB
    {P::up_right, P::down_right},                    // U+F5DC
    {P::vertical, P::up_left},                       // U+F5DD
    {P::vertical, P::down_left},                     // U+F5DE
    {P::up_left, P::down_left},                      // U+F5DF
    {P::down_left, P::horizontal},                   // U+F5E0
    {P::down_right, P::horizontal},                  // U+F5E1
    {P::down_right, P::down_left},                   // U+F5E2
    {P::up_left, P::horizontal},                     // U+F5E3
    {P::up_right, P::horizontal},                    // U+F5E4
    {P::up_right, P::up_left},                       // U+F5E5
    {P::vertical, P::up_left, P::up_right},          // U+F5E6
    {P::vertical, P::down_left, P::down_right},      // U+F5E7
    {P::horizontal, P::down_left, P::up_left},       // U+F5E8
    {P::horizontal, P::up_right, P::down_right},     // U+F5E9
    {P::vertical, P::up_left, P::down_right},        // U+F5EA
    {P::vertical, P::up_right, P::down_left},        // U+F5EB
    {P::horizontal, P::up_left, P::down_right},      // U+F5EC
    {P::horizontal, P::up_right, P::down_left},      // U+F5ED
};

// The lanes of the 16 node pairs, in code order.
constexpr uint8_t kNodeLanes[16] = {0, 2, 8, 10, 4, 1, 5, 6, 12, 3, 9, 7, 13, 14, 11, 15};

Result<void> draw_piece(const FontMetrics& m, SpriteCanvas& c, Piece piece) {
  switch (piece) {
    case Piece::none: return {};
    case Piece::vertical: sprite_branch_line_vertical(m, c); return {};
    case Piece::horizontal: sprite_branch_line_horizontal(m, c); return {};
    case Piece::down_right: return sprite_draw_arc(m, c, ArcCorner::down_right);
    case Piece::down_left: return sprite_draw_arc(m, c, ArcCorner::down_left);
    case Piece::up_left: return sprite_draw_arc(m, c, ArcCorner::up_left);
    case Piece::up_right: return sprite_draw_arc(m, c, ArcCorner::up_right);
  }
  return {};
}

}  // namespace

uint8_t sprite_branch_node_flags(uint32_t code) {
  const uint32_t i = code - 0xF5EE;
  if (i >= 32) return 0;
  return uint8_t(kNodeLanes[i / 2] | (i % 2 == 0 ? 16 : 0));
}

Result<void> sprite_draw_branch(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  switch (code) {
    case 0xF5D0: sprite_branch_line_horizontal(m, c); return {};
    case 0xF5D1: sprite_branch_line_vertical(m, c); return {};
    case 0xF5D2: sprite_branch_fade_out_horizontal(m, c); return {};
    case 0xF5D3: sprite_branch_fade_in_horizontal(m, c); return {};
    case 0xF5D4: sprite_branch_fade_out_vertical(m, c); return {};
    case 0xF5D5: sprite_branch_fade_in_vertical(m, c); return {};
    default: break;
  }
  if (code - 0xF5D6 < 24) {
    for (Piece piece : kBends[code - 0xF5D6]) {
      if (auto r = draw_piece(m, c, piece); !r) return r;
    }
    return {};
  }
  if (code - 0xF5EE < 32) sprite_branch_node(m, c, sprite_branch_node_flags(code));
  return {};
}

}  // namespace plinket::font
