// Drawing one glyph of a font into a caller's bitmap, as a bitmap context
// draws text: the outline filled with anti-aliasing, optionally stroked too
// (synthetic bold) and dilated (font smoothing), or a colour glyph's own
// bitmap resampled. Coordinates are pixels with y up from the bitmap's
// bottom row; the bitmap's first row in memory is its top row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/coretext/font.h"

namespace orvane::coretext {

enum class GlyphBitmapFormat : uint8_t { alpha8, bgra_premultiplied };

// `pixels` holds height rows of `stride` bytes, cleared by the caller.
struct GlyphBitmap {
  uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t stride = 0;
  GlyphBitmapFormat format = GlyphBitmapFormat::alpha8;
};

// A point p of the glyph lands at translate + scale × (p + origin).
// `stroke_width`: the outline is also stroked with that line width;
// `dilation`: the outline grows by that many pixels in all (each side half).
struct GlyphDrawing {
  double translate_x = 0;
  double translate_y = 0;
  double scale_x = 1;
  double scale_y = 1;
  double origin_x = 0;
  double origin_y = 0;
  double stroke_width = 0;
  double dilation = 0;
};

// False when the font cannot load the glyph. A glyph without an outline or
// a bitmap draws nothing. Colour glyphs (bitmap strikes, layered glyphs) go
// only into BGRA bitmaps, outlines into either.
bool font_draw_glyph(const Font* font, uint16_t glyph, const GlyphDrawing& drawing, const GlyphBitmap& target);

}  // namespace orvane::coretext
