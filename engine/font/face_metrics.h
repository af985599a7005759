// What a face measures, in pixels at its size: the widest ASCII advance, the
// vertical metrics, decoration placement and the heights and widths the cell
// metrics and the fallback size adjustment compare. Nothing is snapped to
// whole pixels here.
#pragma once

#include <optional>

#include "engine/font/face.h"

namespace plinket::font {

struct FaceMetrics {
  double px_per_em = 0;
  double cell_width = 0;  // the widest advance of U+0020..U+007E
  double ascent = 0;
  double descent = 0;  // negative, below the baseline
  double line_gap = 0;
  std::optional<double> underline_position;  // negative below the baseline
  std::optional<double> underline_thickness;
  std::optional<double> strikethrough_position;
  std::optional<double> strikethrough_thickness;
  std::optional<double> cap_height;    // always filled here
  std::optional<double> ex_height;     // always filled here
  std::optional<double> ascii_height;  // always filled here
  std::optional<double> ic_width;      // the advance of U+6C34
};

// Never fails: a table that does not parse is logged and treated as absent.
FaceMetrics face_metrics_from_tables(const Face& face);

}  // namespace plinket::font
