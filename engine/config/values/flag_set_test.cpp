#include "engine/config/values/flag_set.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/config/values/metric_modifier.h"

namespace plinket::config {
namespace {

// shell-integration-features, bit 0 first.
constexpr uint32_t kCursor = 1, kSudo = 2, kTitle = 4, kSshEnv = 8, kSshTerminfo = 16, kPath = 32;

TEST(FlagSetTest, ChangesAgainstTheInitialFlags) {
  const struct {
    FlagSetKind kind;
    std::string_view text;
    std::optional<uint32_t> flags;
  } cases[] = {
      {FlagSetKind::shell_integration_features, "no-cursor", kTitle | kPath},
      {FlagSetKind::shell_integration_features, "sudo", kCursor | kSudo | kTitle | kPath},
      {FlagSetKind::shell_integration_features, " ssh-env ,\tno-path", kCursor | kTitle | kSshEnv},
      {FlagSetKind::shell_integration_features, "true", 63},
      {FlagSetKind::shell_integration_features, "T", 63},
      {FlagSetKind::shell_integration_features, "false", 0},
      {FlagSetKind::shell_integration_features, "ssh-terminfo,no-ssh-terminfo", kCursor | kTitle | kPath},
      {FlagSetKind::shell_integration_features, "cursor,,title", std::nullopt},
      {FlagSetKind::shell_integration_features, "CURSOR", std::nullopt},
      {FlagSetKind::shell_integration_features, "no- bold", std::nullopt},
      {FlagSetKind::shell_integration_features, "TRUE", std::nullopt},
      {FlagSetKind::shell_integration_features, "", std::nullopt},
      {FlagSetKind::font_shaping_break, "no-cursor,no-cursor", 0},
      {FlagSetKind::font_shaping_break, "cursor,", std::nullopt},
      {FlagSetKind::font_shaping_break, ",cursor", std::nullopt},
      {FlagSetKind::font_synthetic_style, "no-italic", 0b101},
      {FlagSetKind::freetype_load_flags, "monochrome", 0b11101},
      {FlagSetKind::bell_features, "system,no-title", 0b00101},
      {FlagSetKind::split_preserve_zoom, "navigation", 1},
  };
  for (const auto& c : cases) {
    auto result = parse_flag_set(c.kind, c.text);
    if (!c.flags) {
      EXPECT_EQ(result.error(), Error::InvalidValue) << c.text;
      continue;
    }
    ASSERT_TRUE(result) << c.text;
    EXPECT_EQ(*result, *c.flags) << c.text;
  }
}

TEST(FlagSetTest, InitialFlags) {
  EXPECT_EQ(flag_set_initial(FlagSetKind::shell_integration_features), kCursor | kTitle | kPath);
  EXPECT_EQ(flag_set_initial(FlagSetKind::vt_xt_checksum_extension), 0b00111u);
  EXPECT_EQ(flag_set_initial(FlagSetKind::app_notifications), 0b11u);
  EXPECT_EQ(flag_set_info(FlagSetKind::notify_on_command_finish_action).key, "notify-on-command-finish-action");
}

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
