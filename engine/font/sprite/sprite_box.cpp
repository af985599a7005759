#include "engine/font/sprite/sprite_box.h"

#include <algorithm>
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::PathNode;
using raster::PathNodeKind;
using raster::SpriteCanvas;

namespace {

struct BoxLine {
  uint32_t code;
  uint8_t up, right, down, left;  // 0 none, 1 light, 2 heavy, 3 double
};

// Every line glyph's weights as its name gives them; SINGLE is light,
// HORIZONTAL is left and right, VERTICAL up and down.
constexpr BoxLine kBoxLines[] = {
    {0x2500, 0, 1, 0, 1},  // LIGHT HORIZONTAL
    {0x2501, 0, 2, 0, 2},  // HEAVY HORIZONTAL
    {0x2502, 1, 0, 1, 0},  // LIGHT VERTICAL
    {0x2503, 2, 0, 2, 0},  // HEAVY VERTICAL
    {0x250C, 0, 1, 1, 0},  // LIGHT DOWN AND RIGHT
    {0x250D, 0, 2, 1, 0},  // DOWN LIGHT AND RIGHT HEAVY
    {0x250E, 0, 1, 2, 0},  // DOWN HEAVY AND RIGHT LIGHT
    {0x250F, 0, 2, 2, 0},  // HEAVY DOWN AND RIGHT
    {0x2510, 0, 0, 1, 1},  // LIGHT DOWN AND LEFT
    {0x2511, 0, 0, 1, 2},  // DOWN LIGHT AND LEFT HEAVY
    {0x2512, 0, 0, 2, 1},  // DOWN HEAVY AND LEFT LIGHT
    {0x2513, 0, 0, 2, 2},  // HEAVY DOWN AND LEFT
    {0x2514, 1, 1, 0, 0},  // LIGHT UP AND RIGHT
    {0x2515, 1, 2, 0, 0},  // UP LIGHT AND RIGHT HEAVY
    {0x2516, 2, 1, 0, 0},  // UP HEAVY AND RIGHT LIGHT
    {0x2517, 2, 2, 0, 0},  // HEAVY UP AND RIGHT
    {0x2518, 1, 0, 0, 1},  // LIGHT UP AND LEFT
    {0x2519, 1, 0, 0, 2},  // UP LIGHT AND LEFT HEAVY
    {0x251A, 2, 0, 0, 1},  // UP HEAVY AND LEFT LIGHT
    {0x251B, 2, 0, 0, 2},  // HEAVY UP AND LEFT
    {0x251C, 1, 1, 1, 0},  // LIGHT VERTICAL AND RIGHT
    {0x251D, 1, 2, 1, 0},  // VERTICAL LIGHT AND RIGHT HEAVY
    {0x251E, 2, 1, 1, 0},  // UP HEAVY AND RIGHT DOWN LIGHT
    {0x251F, 1, 1, 2, 0},  // DOWN HEAVY AND RIGHT UP LIGHT
    {0x2520, 2, 1, 2, 0},  // VERTICAL HEAVY AND RIGHT LIGHT
    {0x2521, 2, 2, 1, 0},  // DOWN LIGHT AND RIGHT UP HEAVY
    {0x2522, 1, 2, 2, 0},  // UP LIGHT AND RIGHT DOWN HEAVY
    {0x2523, 2, 2, 2, 0},  // HEAVY VERTICAL AND RIGHT
    {0x2524, 1, 0, 1, 1},  // LIGHT VERTICAL AND LEFT
    {0x2525, 1, 0, 1, 2},  // VERTICAL LIGHT AND LEFT HEAVY
    {0x2526, 2, 0, 1, 1},  // UP HEAVY AND LEFT DOWN LIGHT
    {0x2527, 1, 0, 2, 1},  // DOWN HEAVY AND LEFT UP LIGHT
    {0x2528, 2, 0, 2, 1},  // VERTICAL HEAVY AND LEFT LIGHT
    {0x2529, 2, 0, 1, 2},  // DOWN LIGHT AND LEFT UP HEAVY
    {0x252A, 1, 0, 2, 2},  // UP LIGHT AND LEFT DOWN HEAVY
    {0x252B, 2, 0, 2, 2},  // HEAVY VERTICAL AND LEFT
    {0x252C, 0, 1, 1, 1},  // LIGHT DOWN AND HORIZONTAL
    {0x252D, 0, 1, 1, 2},  // LEFT HEAVY AND RIGHT DOWN LIGHT
    {0x252E, 0, 2, 1, 1},  // RIGHT HEAVY AND LEFT DOWN LIGHT
    {0x252F, 0, 2, 1, 2},  // DOWN LIGHT AND HORIZONTAL HEAVY
    {0x2530, 0, 1, 2, 1},  // DOWN HEAVY AND HORIZONTAL LIGHT
    {0x2531, 0, 1, 2, 2},  // RIGHT LIGHT AND LEFT DOWN HEAVY
    {0x2532, 0, 2, 2, 1},  // LEFT LIGHT AND RIGHT DOWN HEAVY
    {0x2533, 0, 2, 2, 2},  // HEAVY DOWN AND HORIZONTAL
    {0x2534, 1, 1, 0, 1},  // LIGHT UP AND HORIZONTAL
    {0x2535, 1, 1, 0, 2},  // LEFT HEAVY AND RIGHT UP LIGHT
    {0x2536, 1, 2, 0, 1},  // RIGHT HEAVY AND LEFT UP LIGHT
    {0x2537, 1, 2, 0, 2},  // UP LIGHT AND HORIZONTAL HEAVY
    {0x2538, 2, 1, 0, 1},  // UP HEAVY AND HORIZONTAL LIGHT
    {0x2539, 2, 1, 0, 2},  // RIGHT LIGHT AND LEFT UP HEAVY
    {0x253A, 2, 2, 0, 1},  // LEFT LIGHT AND RIGHT UP HEAVY
    {0x253B, 2, 2, 0, 2},  // HEAVY UP AND HORIZONTAL
    {0x253C, 1, 1, 1, 1},  // LIGHT VERTICAL AND HORIZONTAL
    {0x253D, 1, 1, 1, 2},  // LEFT HEAVY AND RIGHT VERTICAL LIGHT
    {0x253E, 1, 2, 1, 1},  // RIGHT HEAVY AND LEFT VERTICAL LIGHT
    {0x253F, 1, 2, 1, 2},  // VERTICAL LIGHT AND HORIZONTAL HEAVY
    {0x2540, 2, 1, 1, 1},  // UP HEAVY AND DOWN HORIZONTAL LIGHT
    {0x2541, 1, 1, 2, 1},  // DOWN HEAVY AND UP HORIZONTAL LIGHT
    {0x2542, 2, 1, 2, 1},  // VERTICAL HEAVY AND HORIZONTAL LIGHT
    {0x2543, 2, 1, 1, 2},  // LEFT UP HEAVY AND RIGHT DOWN LIGHT
    {0x2544, 2, 2, 1, 1},  // RIGHT UP HEAVY AND LEFT DOWN LIGHT
    {0x2545, 1, 1, 2, 2},  // LEFT DOWN HEAVY AND RIGHT UP LIGHT
    {0x2546, 1, 2, 2, 1},  // RIGHT DOWN HEAVY AND LEFT UP LIGHT
    {0x2547, 2, 2, 1, 2},  // DOWN LIGHT AND UP HORIZONTAL HEAVY
    {0x2548, 1, 2, 2, 2},  // UP LIGHT AND DOWN HORIZONTAL HEAVY
    {0x2549, 2, 1, 2, 2},  // RIGHT LIGHT AND LEFT VERTICAL HEAVY
    {0x254A, 2, 2, 2, 1},  // LEFT LIGHT AND RIGHT VERTICAL HEAVY
    {0x254B, 2, 2, 2, 2},  // HEAVY VERTICAL AND HORIZONTAL
    {0x2550, 0, 3, 0, 3},  // DOUBLE HORIZONTAL
    {0x2551, 3, 0, 3, 0},  // DOUBLE VERTICAL
    {0x2552, 0, 3, 1, 0},  // DOWN SINGLE AND RIGHT DOUBLE
    {0x2553, 0, 1, 3, 0},  // DOWN DOUBLE AND RIGHT SINGLE
    {0x2554, 0, 3, 3, 0},  // DOUBLE DOWN AND RIGHT
    {0x2555, 0, 0, 1, 3},  // DOWN SINGLE AND LEFT DOUBLE
    {0x2556, 0, 0, 3, 1},  // DOWN DOUBLE AND LEFT SINGLE
    {0x2557, 0, 0, 3, 3},  // DOUBLE DOWN AND LEFT
    {0x2558, 1, 3, 0, 0},  // UP SINGLE AND RIGHT DOUBLE
    {0x2559, 3, 1, 0, 0},  // UP DOUBLE AND RIGHT SINGLE
    {0x255A, 3, 3, 0, 0},  // DOUBLE UP AND RIGHT
    {0x255B, 1, 0, 0, 3},  // UP SINGLE AND LEFT DOUBLE
    {0x255C, 3, 0, 0, 1},  // UP DOUBLE AND LEFT SINGLE
    {0x255D, 3, 0, 0, 3},  // DOUBLE UP AND LEFT
    {0x255E, 1, 3, 1, 0},  // VERTICAL SINGLE AND RIGHT DOUBLE
    {0x255F, 3, 1, 3, 0},  // VERTICAL DOUBLE AND RIGHT SINGLE
    {0x2560, 3, 3, 3, 0},  // DOUBLE VERTICAL AND RIGHT
    {0x2561, 1, 0, 1, 3},  // VERTICAL SINGLE AND LEFT DOUBLE
    {0x2562, 3, 0, 3, 1},  // VERTICAL DOUBLE AND LEFT SINGLE
    {0x2563, 3, 0, 3, 3},  // DOUBLE VERTICAL AND LEFT
    {0x2564, 0, 3, 1, 3},  // DOWN SINGLE AND HORIZONTAL DOUBLE
    {0x2565, 0, 1, 3, 1},  // DOWN DOUBLE AND HORIZONTAL SINGLE
    {0x2566, 0, 3, 3, 3},  // DOUBLE DOWN AND HORIZONTAL
    {0x2567, 1, 3, 0, 3},  // UP SINGLE AND HORIZONTAL DOUBLE
    {0x2568, 3, 1, 0, 1},  // UP DOUBLE AND HORIZONTAL SINGLE
    {0x2569, 3, 3, 0, 3},  // DOUBLE UP AND HORIZONTAL
    {0x256A, 1, 3, 1, 3},  // VERTICAL SINGLE AND HORIZONTAL DOUBLE
    {0x256B, 3, 1, 3, 1},  // VERTICAL DOUBLE AND HORIZONTAL SINGLE
    {0x256C, 3, 3, 3, 3},  // DOUBLE VERTICAL AND HORIZONTAL
    {0x2574, 0, 0, 0, 1},  // LIGHT LEFT
    {0x2575, 1, 0, 0, 0},  // LIGHT UP
    {0x2576, 0, 1, 0, 0},  // LIGHT RIGHT
    {0x2577, 0, 0, 1, 0},  // LIGHT DOWN
    {0x2578, 0, 0, 0, 2},  // HEAVY LEFT
    {0x2579, 2, 0, 0, 0},  // HEAVY UP
    {0x257A, 0, 2, 0, 0},  // HEAVY RIGHT
    {0x257B, 0, 0, 2, 0},  // HEAVY DOWN
    {0x257C, 0, 2, 0, 1},  // LIGHT LEFT AND HEAVY RIGHT
    {0x257D, 1, 0, 2, 0},  // LIGHT UP AND HEAVY DOWN
    {0x257E, 0, 1, 0, 2},  // HEAVY LEFT AND LIGHT RIGHT
    {0x257F, 2, 0, 1, 0},  // HEAVY UP AND LIGHT DOWN
};

constexpr std::array<uint8_t, 128> box_weights_by_offset() {
  std::array<uint8_t, 128> out{};
  for (const BoxLine& l : kBoxLines) {
    out[l.code - 0x2500] = uint8_t(l.up | l.right << 2 | l.down << 4 | l.left << 6);
  }
  return out;
}

constexpr std::array<uint8_t, 128> kBoxWeights = box_weights_by_offset();

}  // namespace

uint8_t sprite_box_line_weights(uint32_t code) {
  return code - 0x2500 < 128 ? kBoxWeights[code - 0x2500] : 0;
}

BoxDash sprite_box_dash(uint32_t code, uint32_t t) {
  const uint32_t t2 = sat_add(t, t), wide = std::max(t, 4u);
  switch (code) {
    case 0x2504: return {false, 3, t, wide};
    case 0x2505: return {false, 3, t2, wide};
    case 0x2506: return {true, 3, t, wide};
    case 0x2507: return {true, 3, t2, wide};
    case 0x2508: return {false, 4, t, wide};
    case 0x2509: return {false, 4, t2, wide};
    case 0x250A: return {true, 4, t, wide};
    case 0x250B: return {true, 4, t2, wide};
    case 0x254C: return {false, 2, t, t};
    case 0x254D: return {false, 2, t2, t2};
    case 0x254E: return {true, 2, t, t2};
    case 0x254F: return {true, 2, t2, t2};
    default: return {};
  }
}

std::array<PathNode, 4> sprite_arc_path(const FontMetrics& m, ArcCorner corner) {
  const double w = m.cell_width, h = m.cell_height, t = m.box_thickness;
  const double cx = t / 2 + (m.cell_width < m.box_thickness ? 0 : std::floor((w - t) / 2));
  const double cy = t / 2 + (m.cell_height < m.box_thickness ? 0 : std::floor((h - t) / 2));
  const double r = std::min(w, h) / 2;
  const bool up = corner == ArcCorner::up_left || corner == ArcCorner::up_right;
  const bool left = corner == ArcCorner::down_left || corner == ArcCorner::up_left;
  const double sy = up ? -1 : 1, sx = left ? -1 : 1;
  return {
      PathNode{{cx, up ? 0 : h}, {}, {}, PathNodeKind::move_to},
      PathNode{{cx, cy + sy * r}, {}, {}, PathNodeKind::line_to},
      PathNode{{cx, cy + sy * r / 4}, {cx + sx * r / 4, cy}, {cx + sx * r, cy}, PathNodeKind::curve_to},
      PathNode{{left ? 0 : w, cy}, {}, {}, PathNodeKind::line_to},
  };
}

Result<void> sprite_draw_arc(const FontMetrics& m, SpriteCanvas& c, ArcCorner corner) {
  std::array<PathNode, 4> nodes = sprite_arc_path(m, corner);
  for (PathNode& n : nodes) {
    n.p1 = sprite_point(c, n.p1.x, n.p1.y);
    n.p2 = sprite_point(c, n.p2.x, n.p2.y);
    n.p3 = sprite_point(c, n.p3.x, n.p3.y);
  }
  return sprite_stroke(c, nodes.data(), nodes.size(), m.box_thickness);
}

Result<void> sprite_draw_box(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  if (const uint8_t weights = sprite_box_line_weights(code); weights != 0) {
    sprite_draw_lines(m, c, weights);
    return {};
  }
  if (const BoxDash dash = sprite_box_dash(code, m.box_thickness); dash.count != 0) {
    if (!dash.vertical) {
      sprite_draw_dash_horizontal(m, c, dash.count, dash.thickness, dash.gap);
    } else if (dash.count == 2) {
      sprite_draw_dash_vertical_2(m, c, dash.thickness, dash.gap);
    } else if (dash.count == 3) {
      sprite_draw_dash_vertical_3(m, c, dash.thickness, dash.gap);
    } else {
      sprite_draw_dash_vertical_4(m, c, dash.thickness, dash.gap);
    }
    return {};
  }
  switch (code) {
    case 0x256D: return sprite_draw_arc(m, c, ArcCorner::down_right);
    case 0x256E: return sprite_draw_arc(m, c, ArcCorner::down_left);
    case 0x256F: return sprite_draw_arc(m, c, ArcCorner::up_left);
    case 0x2570: return sprite_draw_arc(m, c, ArcCorner::up_right);
    case 0x2571: sprite_draw_diagonal_up(m, c); return {};
    case 0x2572: sprite_draw_diagonal_down(m, c); return {};
    case 0x2573:
      sprite_draw_diagonal_up(m, c);
      sprite_draw_diagonal_down(m, c);
      return {};
    default: return {};
  }
}

}  // namespace plinket::font
