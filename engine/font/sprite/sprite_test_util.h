// Canvases for the sprite tests that free themselves, made through a
// counting allocator, with cell-coordinate reads and a comparison against
// rectangles.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/font/font_metrics.h"
#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/font/sprite/sprite_render.h"

namespace plinket::font {

inline FontMetrics sprite_test_metrics(uint32_t w, uint32_t h, uint32_t t = 1) {
  FontMetrics m;
  m.cell_width = w;
  m.cell_height = h;
  m.box_thickness = t;
  return m;
}

struct SpriteTestCanvas {
  FailingAllocator counting;
  raster::SpriteCanvas c;

  SpriteTestCanvas(uint32_t width, uint32_t height) { c = sprite_canvas_init(counting.allocator(), width, height).value(); }
  ~SpriteTestCanvas() { sprite_canvas_deinit(c); }
  SpriteTestCanvas(const SpriteTestCanvas&) = delete;
  SpriteTestCanvas& operator=(const SpriteTestCanvas&) = delete;

  // 0 outside the surface.
  uint8_t at(int64_t x, int64_t y) const {
    const int64_t px = x + c.padding_x, py = y + c.padding_y;
    if (px < 0 || py < 0 || px >= c.surface.width || py >= c.surface.height) return 0;
    return c.surface.buffer[size_t(py) * size_t(c.surface.width) + size_t(px)];
  }
  std::vector<uint8_t> bytes() const { return {c.surface.buffer, c.surface.buffer + c.surface.buffer_length}; }
  size_t nonzero() const {
    size_t n = 0;
    for (uint8_t b : bytes()) n += b != 0;
    return n;
  }

  // The surface as text, '#' for 255, '+' for other non-zero alpha.
  std::string picture() const {
    std::string out;
    for (int32_t y = 0; y < c.surface.height; y++) {
      for (int32_t x = 0; x < c.surface.width; x++) {
        const uint8_t a = c.surface.buffer[size_t(y) * size_t(c.surface.width) + size_t(x)];
        out += a == 0 ? '.' : a == 255 ? '#' : '+';
      }
      out += '\n';
    }
    return out;
  }
};

// The picture of one code drawn at w × h with the test metrics.
inline std::string sprite_draw_picture(SpriteDrawFn draw, uint32_t code, uint32_t w, uint32_t h) {
  SpriteTestCanvas canvas(w, h);
  const Result<void> drawn = draw(code, canvas.c, w, h, sprite_test_metrics(w, h));
  return drawn ? canvas.picture() : std::string("failed");
}

struct SpriteRect {
  int64_t x0, x1, y0, y1;
};

// The picture the same canvas shows when exactly these rectangles are opaque.
inline std::string sprite_rects_picture(uint32_t width, uint32_t height, std::initializer_list<SpriteRect> rects) {
  SpriteTestCanvas expected(width, height);
  for (const SpriteRect& r : rects) sprite_fill_rect(expected.c, r.x0, r.x1, r.y0, r.y1);
  return expected.picture();
}

}  // namespace plinket::font
