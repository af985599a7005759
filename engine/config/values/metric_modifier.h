// A configured adjustment of one font metric ("adjust-cell-width" and the
// other adjust-* keys): either a signed amount of pixels or a factor. The
// configuration parses it; the font grid applies it to the cell metrics.
#pragma once

#include <cstdint>

namespace plinket::config {

enum class MetricModifierKind : uint8_t {
  percentage = 0,
  absolute = 1,
};

// `absolute` is meaningful for the absolute kind, `multiplier` (already
// 1 + percent / 100, never negative) for the percentage kind.
struct MetricModifier {
  MetricModifierKind kind = MetricModifierKind::absolute;
  int32_t absolute = 0;
  double multiplier = 1.0;
};

}  // namespace plinket::config
