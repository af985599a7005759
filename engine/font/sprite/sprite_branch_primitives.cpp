// The lanes and nodes of branch drawing: a centred lane of the box
// thickness, plain or fading, and a circle where lanes meet.
#include <algorithm>
#include <cmath>

#include "engine/font/sprite/sprite_branch.h"
#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::SpriteCanvas;

namespace {

// Alpha per step along the lane: from 0 rising, or from 255 falling.
void fade(const FontMetrics& m, SpriteCanvas& c, bool vertical, bool rising) {
  const uint32_t length = vertical ? m.cell_height : m.cell_width;
  const uint32_t across = vertical ? m.cell_width : m.cell_height;
  const uint32_t t = m.box_thickness;
  if (length == 0 || t == 0) return;
  const int64_t lane = sat_sub(across, t) / 2;
  const double step = 255.0 / length;
  double a = rising ? 0 : 255;
  for (int64_t i = 0; i < length; i++) {
    const auto alpha = uint8_t(std::clamp(sprite_round(a), 0.0, 255.0));
    if (vertical) {
      sprite_fill_rect(c, lane, lane + t, i, i + 1, alpha);
    } else {
      sprite_fill_rect(c, i, i + 1, lane, lane + t, alpha);
    }
    a += rising ? step : -step;
  }
}

}  // namespace

void sprite_branch_line_vertical(const FontMetrics& m, SpriteCanvas& c) {
  const uint32_t x0 = sat_sub(m.cell_width, m.box_thickness) / 2;
  sprite_fill_rect(c, x0, int64_t(x0) + m.box_thickness, 0, m.cell_height);
}

void sprite_branch_line_horizontal(const FontMetrics& m, SpriteCanvas& c) {
  const uint32_t y0 = sat_sub(m.cell_height, m.box_thickness) / 2;
  sprite_fill_rect(c, 0, m.cell_width, y0, int64_t(y0) + m.box_thickness);
}

void sprite_branch_fade_in_vertical(const FontMetrics& m, SpriteCanvas& c) { fade(m, c, true, true); }
void sprite_branch_fade_out_vertical(const FontMetrics& m, SpriteCanvas& c) { fade(m, c, true, false); }
void sprite_branch_fade_in_horizontal(const FontMetrics& m, SpriteCanvas& c) { fade(m, c, false, true); }
void sprite_branch_fade_out_horizontal(const FontMetrics& m, SpriteCanvas& c) { fade(m, c, false, false); }

void sprite_branch_node(const FontMetrics& m, SpriteCanvas& c, uint8_t flags) {
  const uint32_t w = m.cell_width, h = m.cell_height, t = m.box_thickness;
  const uint32_t vl = sat_sub(w, t) / 2, vr = sat_add(vl, t), ht = sat_sub(h, t) / 2, hb = sat_add(ht, t);
  const double half = double(t) / 2, cx = vl + half, cy = ht + half;
  const double r = std::min({cx, cy, w - cx, h - cy});

  if (flags & 1) sprite_fill_rect(c, vl, vr, 0, int64_t(std::ceil(half + cy - r)));
  if (flags & 2) sprite_fill_rect(c, int64_t(std::floor(cx + r - half)), w, ht, hb);
  if (flags & 4) sprite_fill_rect(c, vl, vr, int64_t(std::floor(cy + r - half)), h);
  if (flags & 8) sprite_fill_rect(c, 0, int64_t(std::ceil(half + cx - r)), ht, hb);

  const bool filled = flags & 16;
  raster::DrawContext ctx = sprite_context(c, t);
  if (sprite_path_circle(ctx, cx, cy, filled ? r : r - half)) {
    (void)(filled ? raster::draw_context_fill(ctx) : raster::draw_context_stroke(ctx));
  }
  raster::draw_context_deinit(ctx);
}

}  // namespace plinket::font
