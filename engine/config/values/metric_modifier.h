// A configured adjustment of one font metric ("adjust-cell-width" and the
// other adjust-* keys): either a signed amount of pixels or a factor. The
// configuration parses it; the font grid applies it to the cell metrics.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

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

// "N%" gives the factor 1 + N/100 (0 once N/100 reaches -1), a signed
// base-10 32-bit integer the absolute kind. Nothing is trimmed. Absent:
// ValueRequired; anything else that fails: InvalidFormat.
Result<MetricModifier> parse_metric_modifier(ValueText text);

}  // namespace plinket::config
