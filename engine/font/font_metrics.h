// Cell metrics: the primary face's measures turned into whole-pixel cells,
// a baseline, decoration positions and thicknesses, box and cursor line
// widths and icon heights, with the configured adjust-* modifiers applied.
// The renderer lays the grid out with them and the sprites draw to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/config/values/metric_modifier.h"
#include "engine/font/face_metrics.h"

namespace plinket::font {

// Positions are measured from the top of the cell, the baseline from its bottom.
struct FontMetrics {
  double icon_height = 0;
  double icon_height_single = 0;
  double face_width = 0;
  double face_height = 0;
  double face_y = 0;  // how far the rounded baseline sits above the natural one
  uint32_t cell_width = 1;
  uint32_t cell_height = 1;
  uint32_t cell_baseline = 0;
  uint32_t underline_position = 0;
  uint32_t underline_thickness = 1;
  uint32_t strikethrough_position = 0;
  uint32_t strikethrough_thickness = 1;
  int32_t overline_position = 0;  // may be above the cell
  uint32_t overline_thickness = 1;
  uint32_t box_thickness = 1;
  uint32_t cursor_thickness = 1;
  uint32_t cursor_height = 1;
};

enum class Metric : uint8_t {
  cell_width,
  cell_height,
  cell_baseline,
  underline_position,
  underline_thickness,
  strikethrough_position,
  strikethrough_thickness,
  overline_position,
  overline_thickness,
  box_thickness,
  cursor_thickness,
  cursor_height,
  icon_height,
};

inline constexpr size_t kMetricCount = 13;

// The configuration key of each metric, in `Metric` order.
inline constexpr std::array<std::string_view, kMetricCount> kMetricKeys = {
    "adjust-cell-width",
    "adjust-cell-height",
    "adjust-font-baseline",
    "adjust-underline-position",
    "adjust-underline-thickness",
    "adjust-strikethrough-position",
    "adjust-strikethrough-thickness",
    "adjust-overline-position",
    "adjust-overline-thickness",
    "adjust-box-thickness",
    "adjust-cursor-thickness",
    "adjust-cursor-height",
    "adjust-icon-height",
};

// The configured modifiers; an empty slot leaves its metric alone.
using MetricModifierSet = std::array<std::optional<config::MetricModifier>, kMetricCount>;

// Never fails. Modifiers apply in `Metric` order.
FontMetrics font_metrics_calc(const FaceMetrics& face, const MetricModifierSet& modifiers);

// One modifier, saturating at 0 and at the type's largest value (the overline
// position within i32); a cell-height change keeps the text centred.
void font_metrics_apply(FontMetrics& metrics, Metric metric, const config::MetricModifier& modifier);

}  // namespace plinket::font
