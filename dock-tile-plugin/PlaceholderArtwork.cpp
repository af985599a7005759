/*
 * Paints an icon in layers: a background gradient, the prompt in the palette's manner, then scan
 * lines for a palette that asks for them. One scale at the start makes the picture one unit wide,
 * so the drawing helpers work in fractions of the side and know nothing of pixels. The prompt's
 * shape is held once, in kPrompt, and used in two ways: drawStrokes follows its lines as paths,
 * while drawSampled asks segmentAt which line each grid cell's centre lies on.
 */
#include "dock-tile-plugin/PlaceholderArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace orvane::docktile {

namespace {

// 0xRRGGBB.
using Colour = std::uint32_t;

enum class Manner { strokes, pixels, dots };

struct Palette {
  AppIcon icon;
  Colour backgroundTop;
  Colour backgroundBottom;
  Colour chevron;
  Colour bar;
  Manner manner;
  bool scanlines;
};

// clang-format off
constexpr std::array<Palette, 6> kPalettes{{
    {AppIcon::oneBit,      0xffffff, 0xffffff, 0x000000, 0x000000, Manner::strokes, false},
    {AppIcon::colourLight, 0xf5f2eb, 0xdbd6c9, 0xe8590d, 0x0d8c8c, Manner::strokes, false},
    {AppIcon::colourDark,  0x2b2e3a, 0x14171f, 0xfa7326, 0x33ccbf, Manner::strokes, false},
    {AppIcon::pixel,       0x000000, 0x000000, 0xffffff, 0xffffff, Manner::pixels,  false},
    {AppIcon::greenScreen, 0x051f0d, 0x030f08, 0x33ff66, 0x33ff66, Manner::strokes, true},
    {AppIcon::braille,     0x1c1c24, 0x1c1c24, 0xe6e0d1, 0xe6e0d1, Manner::dots,    false},
}};
// clang-format on

double channel(Colour colour, int shift) { return ((colour >> shift) & 0xff) / 255.0; }

struct Point {
  double x, y;
};

struct Segment {
  Point from, to;
  bool isBar;
};

// The prompt on a unit square.
constexpr std::array<Segment, 3> kPrompt{{
    {{0.25, 0.32}, {0.46, 0.5}, false},
    {{0.46, 0.5}, {0.25, 0.68}, false},
    {{0.52, 0.68}, {0.75, 0.68}, true},
}};
// A fraction of the side: at 448 pixels a stroke is about 40 pixels wide.
constexpr double kStrokeWidth = 0.09;

double distanceToSegment(Point p, const Segment& s) {
  double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
  // Clamping t to the segment's ends gives a point beyond an end its distance to that end. For the
  // bar, (0.8, 0.68) gives t of about 1.22, clamped to 1, and a distance of 0.05. The two ends
  // must differ, or this divides by zero.
  double t = std::clamp(((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (s.from.x + t * dx), p.y - (s.from.y + t * dy));
}

// The segment a point of the unit square lies on, if any.
const Segment* segmentAt(Point p, double halfWidth) {
  for (const auto& segment : kPrompt) {
    if (distanceToSegment(p, segment) <= halfWidth) return &segment;
  }
  return nullptr;
}

void setColour(cairo_t* cr, Colour colour) {
  cairo_set_source_rgb(cr, channel(colour, 16), channel(colour, 8), channel(colour, 0));
}

void drawBackground(cairo_t* cr, const Palette& palette) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 1);
  for (auto [offset, colour] :
       {std::pair{0.0, palette.backgroundTop}, std::pair{1.0, palette.backgroundBottom}}) {
    cairo_pattern_add_color_stop_rgb(gradient, offset, channel(colour, 16), channel(colour, 8),
                                     channel(colour, 0));
  }
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this gives up only the one made here.
  cairo_pattern_destroy(gradient);
}

void drawStrokes(cairo_t* cr, const Palette& palette) {
  cairo_set_line_width(cr, kStrokeWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  // Both chevron lines go into one path so that they meet in a mitred point. This relies on
  // kPrompt[1] starting where kPrompt[0] ends, and on the bar being last.
  cairo_move_to(cr, kPrompt[0].from.x, kPrompt[0].from.y);
  cairo_line_to(cr, kPrompt[0].to.x, kPrompt[0].to.y);
  cairo_line_to(cr, kPrompt[1].to.x, kPrompt[1].to.y);
  setColour(cr, palette.chevron);
  cairo_stroke(cr);
  cairo_move_to(cr, kPrompt[2].from.x, kPrompt[2].from.y);
  cairo_line_to(cr, kPrompt[2].to.x, kPrompt[2].to.y);
  setColour(cr, palette.bar);
  cairo_stroke(cr);
}

// The prompt sampled on a grid, as square pixels or as round dots.
void drawSampled(cairo_t* cr, const Palette& palette, int columns, bool dots) {
  double cell = 1.0 / columns;
  for (int row = 0; row < columns; ++row) {
    for (int column = 0; column < columns; ++column) {
      Point centre{(column + 0.5) * cell, (row + 0.5) * cell};
      // Reaches 0.054 from the line, a little more than the 0.045 of a drawn stroke. With 16
      // columns the bar at 0.68 takes in rows 10 and 11, whose centres are at about 0.656 and
      // 0.719, but not row 9 at 0.594.
      const Segment* segment = segmentAt(centre, kStrokeWidth * 0.6);
      if (!segment) continue;
      setColour(cr, segment->isBar ? palette.bar : palette.chevron);
      if (dots) {
        cairo_arc(cr, centre.x, centre.y, cell * 0.32, 0, 2 * std::numbers::pi);
      } else {
        cairo_rectangle(cr, column * cell, row * cell, cell, cell);
      }
      cairo_fill(cr);
    }
  }
}

void drawScanlines(cairo_t* cr) {
  constexpr int kLines = 112;
  cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
  for (int line = 0; line < kLines; line += 2) {
    // Without the cast the division would be between integers and put every band at 0. Even lines
    // only are darkened, so at 448 pixels bands of four dark and four untouched rows alternate.
    cairo_rectangle(cr, 0, static_cast<double>(line) / kLines, 1, 1.0 / kLines);
  }
  cairo_fill(cr);
}

}  // namespace

std::optional<Image> placeholderArtwork(AppIcon icon, int side) {
  // An icon without an entry in the table is drawn with the first palette.
  const Palette* palette = &kPalettes.front();
  for (const auto& candidate : kPalettes) {
    if (candidate.icon == icon) palette = &candidate;
  }
  return Image::draw(side, side, [&](cairo_t* cr) {
    cairo_scale(cr, side, side);
    drawBackground(cr, *palette);
    switch (palette->manner) {
      case Manner::strokes:
        drawStrokes(cr, *palette);
        break;
      case Manner::pixels:
        drawSampled(cr, *palette, 16, false);
        break;
      case Manner::dots:
        drawSampled(cr, *palette, 24, true);
        break;
    }
    // Comes last because the translucent black has to darken the prompt as well as the background.
    if (palette->scanlines) drawScanlines(cr);
  });
}

}  // namespace orvane::docktile
