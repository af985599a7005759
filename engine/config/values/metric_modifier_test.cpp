#include "engine/config/values/metric_modifier.h"

#include <gtest/gtest.h>

namespace plinket::config {
namespace {

TEST(MetricModifierTest, AbsoluteAndPercentage) {
  const struct {
    std::string_view text;
    MetricModifierKind kind;
    int32_t absolute;
    double multiplier;
  } cases[] = {
      {"+10", MetricModifierKind::absolute, 10, 1},   {"-1", MetricModifierKind::absolute, -1, 1},
      {"1_0", MetricModifierKind::absolute, 10, 1},   {"10%", MetricModifierKind::percentage, 0, 1.1},
      {"-50%", MetricModifierKind::percentage, 0, 0.5}, {"-100%", MetricModifierKind::percentage, 0, 0},
      {"-250%", MetricModifierKind::percentage, 0, 0}, {"1e1%", MetricModifierKind::percentage, 0, 1.1},
  };
  for (const auto& c : cases) {
    auto result = parse_metric_modifier(c.text);
    ASSERT_TRUE(result) << c.text;
    EXPECT_EQ(result->kind, c.kind) << c.text;
    if (c.kind == MetricModifierKind::absolute) {
      EXPECT_EQ(result->absolute, c.absolute) << c.text;
    } else {
      EXPECT_DOUBLE_EQ(result->multiplier, c.multiplier) << c.text;
    }
  }
  for (std::string_view text : {"10 %", "%", "1.5", "", " 1", "0x10", "2147483648", "1%%"}) {
    EXPECT_EQ(parse_metric_modifier(text).error(), Error::InvalidFormat) << text;
  }
  EXPECT_EQ(parse_metric_modifier(std::nullopt).error(), Error::ValueRequired);
}

}  // namespace
}  // namespace plinket::config
