// Fits a glyph's box into its cells. The results are compared exactly, so
// this file builds without contracted multiply-adds.
#include <algorithm>

#include "engine/renderer/glyph.h"

namespace plinket::renderer {

namespace {

struct Scales {
  double x = 1;
  double y = 1;
};

double target_height(const GlyphConstraint& k, const font::FontMetrics& m, uint32_t cells) {
  if (k.height_reference == 0) return m.face_height;
  return cells >= 2 ? m.icon_height : m.icon_height_single;
}

// The paddings count against one face width however many cells there are: an 8 wide glyph in two
// 10 wide cells with 0.025 a side gives fw = 10 * (2 - 0.05) / 8 = 2.4375. Size none returns
// before the divisions, so the other sizes need a box of non-zero width and height.
Scales scales(const GlyphConstraint& k, const font::FontMetrics& m, double gw, double gh, uint32_t cells) {
  if (k.size == ConstraintSize::none) return {};
  const double hp = k.pad_left + k.pad_right;
  const double vf = 1 - (k.pad_top + k.pad_bottom);
  const double fw = m.face_width * (double(cells) - hp) / gw;
  const double fh = vf * target_height(k, m, cells) / gh;
  const double fit = std::min(fw, fh);
  Scales s;
  switch (k.size) {
    case ConstraintSize::none: break;
    case ConstraintSize::fit: s.x = s.y = std::min({fw, fh, 1.0}); break;
    case ConstraintSize::cover: s.x = s.y = fit; break;
    case ConstraintSize::fit_cover_one:
      // A glyph that two cells would enlarge grows only as far as one cell allows, and is never
      // shrunk by that: 10 x 10 in 10 wide cells with icon heights 18 and 16 has fit 1.8, but one
      // is min(1, 1.6) = 1, so it stays as it is.
      if (cells >= 2 && fit > 1) {
        const double one = std::min(m.face_width * (1 - hp) / gw, vf * target_height(k, m, 1) / gh);
        s.x = s.y = std::max(one, 1.0);
      } else {
        s.x = s.y = fit;
      }
      break;
    case ConstraintSize::stretch: s.x = fw; s.y = fh; break;
  }
  if (k.max_xy_ratio && gw * s.x > *k.max_xy_ratio * gh * s.y) s.x = *k.max_xy_ratio * gh * s.y / gw;
  return s;
}

double vertical(const GlyphConstraint& k, const font::FontMetrics& m, double cy, double nh) {
  const double bottom = k.pad_bottom * m.face_height + m.face_y;
  const double top = m.face_height - nh - k.pad_top * m.face_height + m.face_y;
  switch (k.align_vertical) {
    // std::clamp needs bottom <= top, which fails for a glyph taller than its room; that one is
    // centred and overhangs both ends equally.
    case 0: return top < bottom ? (bottom + top) / 2 : std::clamp(cy, bottom, top);
    case 1: return bottom;
    case 2: return top;
    default: return (bottom + top) / 2;
  }
}

double horizontal(const GlyphConstraint& k, const font::FontMetrics& m, double cx, double nw, uint32_t cells) {
  const double left = k.pad_left * m.face_width;
  // The position of a glyph flush with the last cell's right edge. It falls below left when the
  // glyph is too wide, and the max calls below then keep the left edge.
  const double right = m.face_width + double(m.cell_width) * (double(cells) - 1) - nw - k.pad_right * m.face_width;
  switch (k.align_horizontal) {
    case 0: return std::max(left, std::min(cx, right));
    case 1: return left;
    case 2: return std::max(left, right);
    case 3: return std::max(left, (left + right) / 2);
    default: return std::max(left, (left + m.face_width - nw - k.pad_right * m.face_width) / 2);
  }
}

}  // namespace

GlyphBox glyph_constrain(const GlyphConstraint& k, GlyphBox box, const font::FontMetrics& m,
                         uint8_t constraint_width) {
  // Scaling and alignment work on the whole group box; the last line puts the glyph back at its
  // share of it.
  const double gw = box.width / k.relative_width;
  const double gh = box.height / k.relative_height;
  const double gx = box.x - k.relative_x * gw;
  const double gy = box.y - k.relative_y * gh;
  uint32_t cells = std::min(constraint_width, k.max_constraint_width);
  if (k.size == ConstraintSize::stretch && m.face_width > 0.9 * m.face_height) cells = 1;
  const Scales s = scales(k, m, gw, gh, cells);
  const double nw = gw * s.x;
  const double nh = gh * s.y;
  // Scaling keeps the box's centre: height 10 at y 0, halved, moves to y 2.5.
  const double cx = gx + gw / 2 - nw / 2;
  const double cy = gy + gh / 2 - nh / 2;
  double y = cy;
  double x = cx;
  if (k.size != ConstraintSize::none || k.align_vertical != 0) y = vertical(k, m, cy, nh);
  if (k.size != ConstraintSize::none || k.align_horizontal != 0) x = horizontal(k, m, cx, nw, cells);
  return {box.width * s.x, box.height * s.y, k.relative_x * nw + x, k.relative_y * nh + y};
}

}  // namespace plinket::renderer
