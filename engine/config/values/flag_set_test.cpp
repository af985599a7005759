#include "engine/config/values/flag_set.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace plinket::config
