// The built-in constraints of symbol codepoints that fonts draw for one cell
// but that look right only when fitted to the grid: icon fonts scaled to the
// icon height and centred, powerline separators stretched to the cell's
// height and pinned to one edge. A table of ranges, sorted, one row a range.
#include <algorithm>
#include <array>

#include "engine/renderer/glyph.h"

namespace plinket::renderer {

namespace {

constexpr uint8_t kCenterFirst = uint8_t(ConstraintHorizontal::center_first);

// Most icon codepoints share it.
constexpr GlyphConstraint kIcon{.size = ConstraintSize::fit_cover_one,
                                .align_vertical = 4,
                                .align_horizontal = kCenterFirst,
                                .max_constraint_width = 2,
                                .height_reference = 1};

constexpr GlyphConstraint powerline(uint8_t horizontal, double ratio) {
  return {.pad_top = -0.005,
          .pad_left = -0.03,
          .pad_right = -0.03,
          .pad_bottom = -0.005,
          .max_xy_ratio = ratio,
          .size = ConstraintSize::stretch,
          .align_vertical = 4,
          .align_horizontal = horizontal,
          .max_constraint_width = 1};
}

constexpr GlyphConstraint kPowerlineStart = powerline(uint8_t(ConstraintHorizontal::start), 0.7);
constexpr GlyphConstraint kPowerlineEnd = powerline(uint8_t(ConstraintHorizontal::end), 0.7);
constexpr GlyphConstraint kPowerlineRoundStart = powerline(uint8_t(ConstraintHorizontal::start), 0.59);
constexpr GlyphConstraint kPowerlineRoundEnd = powerline(uint8_t(ConstraintHorizontal::end), 0.59);

constexpr GlyphConstraint kOrnamentBracket{.pad_top = 0.15,
                                           .pad_bottom = 0.15,
                                           .relative_width = 0.7142857142857143,
                                           .relative_height = 0.8910614525139665,
                                           .relative_x = 0.1428571428571428,
                                           .relative_y = 0.0349162011173184,
                                           .size = ConstraintSize::cover,
                                           .align_vertical = 4,
                                           .align_horizontal = kCenterFirst,
                                           .max_constraint_width = 1,
                                           .height_reference = 0};

struct ConstraintRange {
  uint32_t first;
  uint32_t last;
  const GlyphConstraint* constraint;
};

constexpr std::array kRanges = {
    ConstraintRange{0x23FB, 0x23FE, &kIcon},                  // power symbols
    ConstraintRange{0x2665, 0x2665, &kIcon},                  // heart
    ConstraintRange{0x26A1, 0x26A1, &kIcon},                  // high voltage
    ConstraintRange{0x276C, 0x276D, &kOrnamentBracket},       // medium angle bracket ornaments
    ConstraintRange{0x2B58, 0x2B58, &kIcon},                  // heavy circle
    ConstraintRange{0xE000, 0xE00A, &kIcon},                  // pomicons
    ConstraintRange{0xE0B0, 0xE0B1, &kPowerlineStart},        // right-pointing triangles
    ConstraintRange{0xE0B2, 0xE0B3, &kPowerlineEnd},          // left-pointing triangles
    ConstraintRange{0xE0B4, 0xE0B5, &kPowerlineRoundStart},   // right half circles
    ConstraintRange{0xE0B6, 0xE0B7, &kPowerlineRoundEnd},     // left half circles
    ConstraintRange{0xE200, 0xE2A9, &kIcon},                  // font awesome extension
    ConstraintRange{0xE300, 0xE3E3, &kIcon},                  // weather icons
    ConstraintRange{0xE5FA, 0xE6B7, &kIcon},                  // seti-ui
    ConstraintRange{0xE700, 0xE8EF, &kIcon},                  // devicons
    ConstraintRange{0xEA60, 0xEC1E, &kIcon},                  // codicons
    ConstraintRange{0xED00, 0xF2FF, &kIcon},                  // font awesome
    ConstraintRange{0xF300, 0xF381, &kIcon},                  // font logos
    ConstraintRange{0xF400, 0xF533, &kIcon},                  // octicons
    ConstraintRange{0xF0001, 0xF1AF0, &kIcon},                // material design
};

constexpr bool sorted_and_disjoint() {
  for (size_t i = 0; i < kRanges.size(); ++i) {
    if (kRanges[i].first > kRanges[i].last) return false;
    if (i > 0 && kRanges[i - 1].last >= kRanges[i].first) return false;
  }
  return true;
}
static_assert(sorted_and_disjoint());

}  // namespace

const GlyphConstraint* glyph_symbol_constraint(uint32_t codepoint) {
  if (codepoint < kRanges.front().first) return nullptr;
  const auto* it = std::upper_bound(kRanges.begin(), kRanges.end(), codepoint,
                                    [](uint32_t cp, const ConstraintRange& r) { return cp < r.first; });
  if (it == kRanges.begin()) return nullptr;
  --it;
  if (codepoint > it->last) return nullptr;
  return it->constraint;
}

}  // namespace plinket::renderer
