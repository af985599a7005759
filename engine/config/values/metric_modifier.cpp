#include "engine/config/values/metric_modifier.h"

#include "engine/config/values/parse_float.h"
#include "engine/config/values/parse_int.h"

namespace plinket::config {

Result<MetricModifier> parse_metric_modifier(ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  std::string_view text = *value;
  if (text.ends_with('%')) {
    auto percent = parse_float<double>(text.substr(0, text.size() - 1));
    if (!percent) return fail(Error::InvalidFormat);
    double fraction = *percent / 100;
    return MetricModifier{MetricModifierKind::percentage, 0, fraction <= -1 ? 0.0 : 1 + fraction};
  }
  auto absolute = parse_int<int32_t>(text, 10);
  if (!absolute) return fail(Error::InvalidFormat);
  return MetricModifier{MetricModifierKind::absolute, *absolute, 1.0};
}

}  // namespace plinket::config
