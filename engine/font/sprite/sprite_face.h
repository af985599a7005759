// The form every sprite glyph's draw function takes, and the codes above
// the Unicode range that stand for the text decorations and cursor shapes.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

enum class SpecialSprite : uint32_t {
  underline = 0x200000,
  underline_double = 0x200001,
  underline_dotted = 0x200002,
  underline_dashed = 0x200003,
  underline_curly = 0x200004,
  strikethrough = 0x200005,
  overline = 0x200006,
  cursor_rect = 0x200007,
  cursor_hollow_rect = 0x200008,
  cursor_bar = 0x200009,
  cursor_underline = 0x20000A,
};

inline constexpr uint32_t kSpecialSpriteFirst = 0x200000;
inline constexpr uint32_t kSpecialSpriteCount = 11;

// The padlock the password cursor shows where no font has the lock symbol.
inline constexpr uint32_t kCursorLockSprite = 0x20000B;

// Draws `code` into the canvas, whose cell is width × height; one function
// may serve a whole range of codes.
using SpriteDrawFn = Result<void> (*)(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                      const FontMetrics& metrics);

// Declares `sprite_draw_<name>` as a SpriteDrawFn.
#define PLINKET_SPRITE_DRAW_FN(name)                                                                       \
  Result<void> sprite_draw_##name(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height, \
                                  const FontMetrics& metrics);

// Stands for the sprite glyphs in a grid: the cell metrics they are drawn to.
struct SpriteFace {
  FontMetrics metrics;
};

}  // namespace plinket::font
