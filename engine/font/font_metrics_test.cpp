/*
 * Tests the metrics calculation and its modifiers with small made-up faces whose results can be
 * worked out by hand. Most cases use ascent 16 and descent -4, which give a cell 20 pixels high
 * with its baseline at 4 and no rounding. The helpers build a face and a set with one modifier,
 * and the expected values follow from the calculation's estimates and rounding rules.
 */
#include "engine/font/font_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plinket::font {
namespace {

using config::MetricModifier;
using config::MetricModifierKind;

MetricModifier absolute(int32_t amount) { return {.kind = MetricModifierKind::absolute, .absolute = amount}; }
MetricModifier factor(double multiplier) {
  return {.kind = MetricModifierKind::percentage, .multiplier = multiplier};
}

// Sets no cap height, x-height or decoration measures, so the calculation has to estimate them.
FaceMetrics face(double ascent, double descent, double line_gap = 0, double cell_width = 10) {
  return {.px_per_em = 20, .cell_width = cell_width, .ascent = ascent, .descent = descent, .line_gap = line_gap};
}

// The other slots stay empty, so any further difference in the result is a side effect of this one
// modifier.
MetricModifierSet only(Metric metric, MetricModifier modifier) {
  MetricModifierSet set;
  set[static_cast<size_t>(metric)] = modifier;
  return set;
}

TEST(FontMetricsTest, EstimatesWhatTheFaceLacks) {
  FontMetrics m = font_metrics_calc(face(16, -4), {});
  // Cap height 12, x-height 9, underline 0.15 × 9 = 1.35.
  EXPECT_EQ(m.underline_thickness, 2u);
  // With no strikethrough thickness of its own, the face gets the underline's 1.35, which also
  // rounds up to 2.
  EXPECT_EQ(m.strikethrough_thickness, 2u);
  EXPECT_EQ(m.cell_height, 20u);
  EXPECT_EQ(m.cell_baseline, 4u);
  EXPECT_EQ(m.underline_position, 17u);      // round(16 + 1.35)
  EXPECT_EQ(m.strikethrough_position, 11u);  // round(16 - (9 + 1.35) / 2)
  EXPECT_DOUBLE_EQ(m.icon_height_single, (20 + 2 * 12) / 3.0);
  EXPECT_EQ(m.overline_thickness, 2u);
  EXPECT_EQ(m.box_thickness, 2u);
  EXPECT_EQ(m.cursor_thickness, 1u);
  EXPECT_EQ(m.cursor_height, 20u);

  // 0.15 × 0.5625 × 4 rounds up to the 1-pixel floor.
  EXPECT_EQ(font_metrics_calc(face(4, -1), {}).underline_thickness, 1u);
}

// Rounding the height down takes pixels from the line, and the baseline takes up half of that loss
// before it is rounded itself.
TEST(FontMetricsTest, RoundsTheHeightAndShiftsTheBaselineByHalfTheDifference) {
  FontMetrics m = font_metrics_calc(face(12.1, -4.3), {});
  EXPECT_EQ(m.cell_height, 16u);
  EXPECT_DOUBLE_EQ(m.face_height, 16.4);

  // Natural baseline 4.375, shifted by (16.375 − 16) / 2 to 4.5625.
  m = font_metrics_calc(face(12, -4.375), {});
  EXPECT_EQ(m.cell_height, 16u);
  EXPECT_EQ(m.cell_baseline, 5u);
  EXPECT_DOUBLE_EQ(m.face_y, 0.625);
  // 4.5 exactly rounds away from zero.
  EXPECT_EQ(font_metrics_calc(face(12.5, -4.5), {}).cell_baseline, 5u);
}

// Three added pixels cannot be halved evenly, so the cases cover both ways of placing the odd one.
// In each row the two shares add up to 3.
TEST(FontMetricsTest, CellHeightChangeKeepsTheTextCentred) {
  struct Case {
    FaceMetrics face;
    uint32_t baseline_by, positions_by;
  };
  // Face y 0 is not above (20 − 20) / 2; face y 0.3 is above (20 − 19.6) / 2.
  const Case cases[] = {{face(16, -4), 2, 1}, {face(14.9, -4.7), 1, 2}};
  for (const Case& c : cases) {
    FontMetrics before = font_metrics_calc(c.face, {});
    FontMetrics after = font_metrics_calc(c.face, only(Metric::cell_height, absolute(3)));
    ASSERT_EQ(after.cell_height, 23u);
    EXPECT_EQ(after.cell_baseline, before.cell_baseline + c.baseline_by);
    // `face_y` has to follow the baseline, or a second height change would pick the wrong side for
    // its odd pixel.
    EXPECT_DOUBLE_EQ(after.face_y, before.face_y + c.baseline_by);
    EXPECT_EQ(after.underline_position, before.underline_position + c.positions_by);
    EXPECT_EQ(after.strikethrough_position, before.strikethrough_position + c.positions_by);
    EXPECT_EQ(after.overline_position, before.overline_position + static_cast<int32_t>(c.positions_by));
  }
}

TEST(FontMetricsTest, AShorterOrTallerCellKeepsTheOverlineAndTheCursorToIt) {
  FontMetrics shorter = font_metrics_calc(face(16, -4), only(Metric::cell_height, absolute(-4)));
  ASSERT_EQ(shorter.cell_height, 16u);
  // The height drops by 4, so positions move up by 2, from 17 to 15. The overline at 0 would land
  // on -2 but is held at the cell's top.
  EXPECT_EQ(shorter.underline_position, 15u);
  EXPECT_EQ(shorter.overline_position, 0);
  EXPECT_EQ(shorter.cursor_height, 16u);
  EXPECT_EQ(font_metrics_calc(face(16, -4), only(Metric::cell_height, absolute(5))).cursor_height, 25u);

  // Both modifiers run in one calculation: the height change leaves the overline at 0, then its
  // own modifier takes it to -3.
  MetricModifierSet both = only(Metric::cell_height, absolute(-4));
  both[static_cast<size_t>(Metric::overline_position)] = absolute(-3);
  EXPECT_EQ(font_metrics_calc(face(16, -4), both).overline_position, -3);
}

// Covers both ends of the unsigned and signed ranges, together with multipliers that are negative,
// NaN or infinite. The cell width ends at 1 where other fields would end at 0.
TEST(FontMetricsTest, ModifiersSaturateAtTheirBounds) {
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Metric metric;
    MetricModifier modifier;
    // 64-bit so that one column can hold the largest uint32 as well as a negative overline
    // position.
    int64_t expected;
  };
  // The face gives underline position 17 and cell width 10.
  const Case cases[] = {
      {"0 % cell width", Metric::cell_width, factor(0), 1},
      {"negative multiplier", Metric::cell_width, factor(-2), 1},
      {"NaN multiplier", Metric::cell_width, factor(kNaN), 1},
      {"150 % cell width", Metric::cell_width, factor(1.5), 15},
      {"huge factor", Metric::underline_position, factor(1e300), kMax},
      {"infinite factor", Metric::cell_width, factor(INFINITY), kMax},
      {"absolute below 0", Metric::underline_position, absolute(-100), 0},
      {"absolute past the top", Metric::cell_width, absolute(std::numeric_limits<int32_t>::max()),
       10 + int64_t{std::numeric_limits<int32_t>::max()}},
      {"overline above the cell", Metric::overline_position, absolute(-5), -5},
  };
  for (const Case& c : cases) {
    FontMetrics m = font_metrics_calc(face(16, -4), only(c.metric, c.modifier));
    int64_t value = c.metric == Metric::cell_width           ? int64_t{m.cell_width}
                    : c.metric == Metric::underline_position ? int64_t{m.underline_position}
                                                             : int64_t{m.overline_position};
    EXPECT_EQ(value, c.expected) << c.what;
  }

  // Applies modifiers directly to fields set by hand, to start right beside a bound.
  FontMetrics m = font_metrics_calc(face(16, -4), {});
  m.underline_position = kMax - 1;
  font_metrics_apply(m, Metric::underline_position, absolute(5));
  // One below the largest value plus 5 would wrap to 3 in 32-bit arithmetic.
  EXPECT_EQ(m.underline_position, kMax);
  m.overline_position = -5;
  font_metrics_apply(m, Metric::overline_position, factor(1e300));
  // A negative position times a huge factor runs to the lower bound, not the upper one.
  EXPECT_EQ(m.overline_position, std::numeric_limits<int32_t>::min());
  font_metrics_apply(m, Metric::overline_position, absolute(std::numeric_limits<int32_t>::min()));
  // Adding the smallest int32 to itself is exact in double, so it saturates again instead of
  // overflowing.
  EXPECT_EQ(m.overline_position, std::numeric_limits<int32_t>::min());
}

TEST(FontMetricsTest, IconHeightModifierAppliesToBothHeightsUnrounded) {
  FontMetrics m = font_metrics_calc(face(16, -4), only(Metric::icon_height, factor(0.5)));
  EXPECT_DOUBLE_EQ(m.icon_height, 10);
  // Half of 44 / 3 is about 7.33; a rounded height would fail here.
  EXPECT_DOUBLE_EQ(m.icon_height_single, (20 + 2 * 12) / 6.0);
}

}  // namespace
}  // namespace plinket::font
