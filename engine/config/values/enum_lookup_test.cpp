#include "engine/config/values/enum_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace plinket::config {
namespace {

TEST(EnumLookupTest, ExactNamesOnly) {
  const struct {
    EnumKind kind;
    std::string_view text;
    std::optional<uint8_t> value;
  } cases[] = {
      {EnumKind::cursor_style, "block_hollow", 3},
      {EnumKind::cursor_style, "bar", 0},
      {EnumKind::cursor_style, "block-hollow", std::nullopt},
      {EnumKind::cursor_style, "Block", std::nullopt},
      {EnumKind::fullscreen, "true", 1},
      {EnumKind::fullscreen, "non-native-padded-notch", 4},
      {EnumKind::fullscreen, "t", std::nullopt},
      {EnumKind::fullscreen, "1", std::nullopt},
      {EnumKind::fullscreen, "TRUE", std::nullopt},
      {EnumKind::shell_integration, "zsh", 6},
      {EnumKind::shell_integration, "fish", 4},
      {EnumKind::shell_integration, "ZSH", std::nullopt},
      {EnumKind::shell_integration, "zsh ", std::nullopt},
      {EnumKind::background_image_position, "center", 9},
      {EnumKind::background_image_position, "center-center", 4},
      {EnumKind::window_theme, "plinket", 4},
      {EnumKind::window_theme, "system", 1},
      {EnumKind::macos_option_as_alt, "left", 2},
      {EnumKind::macos_icon, "custom-style", 10},
      {EnumKind::macos_icon, "xray", 8},
      {EnumKind::clipboard_access, "ask", 2},
      {EnumKind::async_backend, "io_uring", 2},
      {EnumKind::auto_update_channel, "stable", 1},
      {EnumKind::osc_color_report_format, "8-bit", 1},
      {EnumKind::scrollbar, "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(enum_lookup(c.kind, c.text), c.value) << c.text;
}

TEST(EnumLookupTest, TablesIndexEveryNameByLength) {
  size_t names = 0;
  for (size_t k = 0; k < kEnumKindCount; ++k) {
    auto kind = static_cast<EnumKind>(k);
    const EnumTable& table = enum_table(kind);
    std::set<std::string_view> distinct(table.names.begin(), table.names.end());
    EXPECT_EQ(distinct.size(), table.names.size()) << k;
    for (size_t value = 0; value < table.names.size(); ++value) {
      EXPECT_EQ(enum_lookup(kind, table.names[value]), value) << table.names[value];
    }
    names += table.names.size();
  }
  EXPECT_EQ(kEnumKindCount, 49u);
  EXPECT_EQ(names, 176u);

  const EnumTable& scrollbar = enum_table(EnumKind::scrollbar);
  for (size_t length = 0; length < 10; ++length) {
    size_t expected = length == 5 || length == 6 ? 1 : 0;
    EXPECT_EQ(enum_table_candidates(scrollbar, length).size(), expected) << length;
  }
  EXPECT_EQ(enum_table_candidates(enum_table(EnumKind::shell_integration), 4).size(), 3u);
}

}  // namespace
}  // namespace plinket::config
