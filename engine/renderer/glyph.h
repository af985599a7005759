// What a glyph render is asked for: the cell metrics, how the glyph is fitted
// into its cells (a constraint), how many cells it stands in, and the
// thickening of its strokes; the built-in constraints, and the cache key
// built from the options that change the glyph's pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/font/collection.h"
#include "engine/font/font_metrics.h"
#include "engine/font/glyph_cache.h"

namespace plinket::renderer {

using font::Glyph;
using font::GlyphKey;

enum class ConstraintSize : uint8_t { none = 0, fit = 1, cover = 2, fit_cover_one = 3, stretch = 4 };
// 3 and above all centre.
enum class ConstraintVertical : uint8_t { none = 0, bottom = 1, top = 2, center = 3 };
enum class ConstraintHorizontal : uint8_t { none = 0, start = 1, end = 2, center = 3, center_first = 4 };

// Paddings are fractions of the face height (top, bottom) or width (left,
// right); the relative fields place the glyph in the group box it was
// designed in. height_reference: 0 the face height, 1 the icon height.
struct GlyphConstraint {
  double pad_top = 0;
  double pad_left = 0;
  double pad_right = 0;
  double pad_bottom = 0;
  double relative_width = 1;
  double relative_height = 1;
  double relative_x = 0;
  double relative_y = 0;
  std::optional<double> max_xy_ratio;
  ConstraintSize size = ConstraintSize::none;
  uint8_t align_vertical = 0;
  uint8_t align_horizontal = 0;
  uint8_t max_constraint_width = 2;
  uint8_t height_reference = 0;
};

inline constexpr GlyphConstraint kConstraintEmpty{};
inline constexpr GlyphConstraint kConstraintSymbol{.size = ConstraintSize::fit};
// Replaces any constraint for colour glyphs: covering the cell, 2.5 % in from each side.
inline constexpr GlyphConstraint kConstraintColor{.pad_left = 0.025,
                                                  .pad_right = 0.025,
                                                  .size = ConstraintSize::cover,
                                                  .align_vertical = uint8_t(ConstraintVertical::center),
                                                  .align_horizontal = uint8_t(ConstraintHorizontal::center)};

// cell_width and constraint_width are 2-bit fields.
struct RenderOptions {
  font::FontMetrics metrics;
  GlyphConstraint constraint;
  std::optional<uint8_t> cell_width;
  uint8_t constraint_width = 1;
  bool thicken = false;
  uint8_t thicken_strength = 255;
};

constexpr GlyphKey glyph_key_make(font::FontIndex font_index, uint32_t glyph_index, const RenderOptions& options) {
  return uint64_t{glyph_index} | (uint64_t{font_index} << 32) | (uint64_t{options.cell_width.value_or(0) & 3u} << 48) |
         (uint64_t{options.thicken} << 50) | (uint64_t{options.thicken_strength} << 51) |
         (uint64_t{options.constraint_width & 3u} << 59);
}

// A glyph's box in pixels: x from the cell's left edge, y from its bottom.
struct GlyphBox {
  double width = 0;
  double height = 0;
  double x = 0;
  double y = 0;

  friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};

// The box scaled and placed as the constraint says, for a glyph standing in
// `constraint_width` cells. Never fails.
GlyphBox glyph_constrain(const GlyphConstraint& constraint, GlyphBox box, const font::FontMetrics& metrics,
                         uint8_t constraint_width);

// The built-in per-codepoint constraint, null for codepoints without one.
const GlyphConstraint* glyph_symbol_constraint(uint32_t codepoint);

}  // namespace plinket::renderer
