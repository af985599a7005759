// The key list and the defaults every record starts from.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "engine/configuration/record/config.h"
#include "engine/configuration/record/config_test_util.h"

namespace plinket::config {
namespace {

// Pins the key list and the record that `config_default` makes from it. The list test walks the
// keys by number, from name to key and back. `kDefaults` then gives the expected default of each
// key as value text, which is parsed into a second record and compared with a fresh one by
// `config_key_equal`. Collections marked `kBuiltIn` are checked by counts and samples instead. The
// last tests read stored values directly, release one of two records while the other is still in
// use, and release a record that has no arena.
TEST(ConfigKeyList, NamesEveryKeyOnceInRecordOrder) {
  // The last key's number plus one, 212 + 1. Adding a key changes this number, the table below and
  // perhaps the two names that follow.
  ASSERT_EQ(kConfigKeyCount, 213u);
  EXPECT_EQ(config_key_name(ConfigKey{0}), "language");
  EXPECT_EQ(config_key_name(ConfigKey{212}), "auto-update-channel");
  std::set<std::string_view> seen;
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    std::string_view name = config_key_name(static_cast<ConfigKey>(i));
    // The bounds are the lengths of real names: `env` has 3 characters and
    // `quick-terminal-keyboard-interactivity` has 37. A longer or shorter new key has to move
    // them.
    EXPECT_GE(name.size(), 3u) << name;
    EXPECT_LE(name.size(), 37u) << name;
    // `insert` reports false for a name already in the set. A duplicate would also break the next
    // check, since the lookup returns the first match and could never reach the later key.
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    EXPECT_EQ(config_key_find(name), static_cast<ConfigKey>(i)) << name;
  }
  // Two near misses of `font-size`, one in letter case and one a character short, show that the
  // lookup neither folds case nor accepts a prefix.
  EXPECT_EQ(config_key_find("Font-Size"), std::nullopt);
  EXPECT_EQ(config_key_find("font-siz"), std::nullopt);
}

// The Default column, as value text: kUnset for "unset" and "empty" (the
// field equals a value-initialised one), kBuiltIn for the collections
// config_default fills, checked on their own below.
constexpr std::optional<std::string_view> kUnset = std::nullopt;
// A marker, never parsed: the test skips a row that holds it before the text reaches
// `config_parse_field`. It only has to differ from the value texts in the table.
constexpr std::string_view kBuiltIn = "\x01";

// One row of the table: a key's name and its default, written as a user would write the value in a
// configuration.
struct DefaultCase {
  std::string_view key;
  // No value means the key is compared with a zero record; it is not the same as an empty text,
  // which would be parsed as a reset to the default.
  std::optional<std::string_view> text;
};

// The rows follow the order of the key list, because the test pairs row `i` with key number `i`. A
// new key needs its row at the same position, and a changed default needs its text changed here.
constexpr DefaultCase kDefaults[] = {
      {"language", kUnset},
      {"font-family", kUnset},
      {"font-family-bold", kUnset},
      {"font-family-italic", kUnset},
      {"font-family-bold-italic", kUnset},
      {"font-style", "default"},
      {"font-style-bold", "default"},
      {"font-style-italic", "default"},
      {"font-style-bold-italic", "default"},
      {"font-synthetic-style", "bold,italic,bold-italic"},
      {"font-feature", kUnset},
      {"font-size", "13"},
      {"font-variation", kUnset},
      {"font-variation-bold", kUnset},
      {"font-variation-italic", kUnset},
      {"font-variation-bold-italic", kUnset},
      {"font-codepoint-map", kUnset},
      {"clipboard-codepoint-map", kUnset},
      {"font-thicken", "false"},
      {"font-thicken-strength", "255"},
      {"font-shaping-break", "cursor"},
      {"alpha-blending", "native"},
      {"adjust-cell-width", kUnset},
      {"adjust-cell-height", kUnset},
      {"adjust-font-baseline", kUnset},
      {"adjust-underline-position", kUnset},
      {"adjust-underline-thickness", kUnset},
      {"adjust-strikethrough-position", kUnset},
      {"adjust-strikethrough-thickness", kUnset},
      {"adjust-overline-position", kUnset},
      {"adjust-overline-thickness", kUnset},
      {"adjust-cursor-thickness", kUnset},
      {"adjust-cursor-height", kUnset},
      {"adjust-box-thickness", kUnset},
      {"adjust-icon-height", kUnset},
      {"grapheme-width-method", "unicode"},
      {"freetype-load-flags", "hinting,no-force-autohint,no-monochrome,autohint,light"},
      {"theme", kUnset},
      {"background", "#282c34"},
      {"foreground", "#ffffff"},
      {"background-image", kUnset},
      {"background-image-opacity", "1"},
      {"background-image-position", "center"},
      {"background-image-fit", "contain"},
      {"background-image-repeat", "false"},
      {"selection-foreground", kUnset},
      {"selection-background", kUnset},
      {"selection-clear-on-typing", "true"},
      {"selection-clear-on-copy", "false"},
      {"selection-word-chars", " \t\'\"\u2502`|:;,()[]{}<>$"},
      {"minimum-contrast", "1"},
      {"palette", kBuiltIn},
      {"palette-generate", "false"},
      {"palette-harmonious", "false"},
      {"cursor-color", kUnset},
      {"cursor-opacity", "1"},
      {"cursor-style", "bar"},
      {"cursor-style-blink", kUnset},
      {"cursor-text", kUnset},
      {"cursor-click-to-move", "true"},
      {"mouse-hide-while-typing", "false"},
      {"scroll-to-bottom", "keystroke,no-output"},
      {"mouse-shift-capture", "false"},
      {"mouse-reporting", "true"},
      {"mouse-scroll-multiplier", "precision:1,discrete:3"},
      {"background-opacity", "1"},
      {"background-opacity-cells", "false"},
      {"background-blur", "false"},
      {"unfocused-split-opacity", "0.7"},
      {"unfocused-split-fill", kUnset},
      {"split-divider-color", kUnset},
      {"split-preserve-zoom", "no-navigation"},
      {"search-foreground", "#000000"},
      {"search-background", "#ffe082"},
      {"search-selected-foreground", "#000000"},
      {"search-selected-background", "#f2a57e"},
      {"command", kUnset},
      {"initial-command", kUnset},
      {"notify-on-command-finish", "never"},
      {"notify-on-command-finish-action", "bell,no-notify"},
      {"notify-on-command-finish-after", "5s"},
      {"env", kUnset},
      {"input", kUnset},
      {"wait-after-command", "false"},
      {"abnormal-command-exit-runtime", "250"},
      {"scrollback-limit-bytes", "50000000"},
      {"scrollback-limit-lines", "unlimited"},
      {"scrollback-compression", "true"},
      {"scrollbar", "system"},
      {"link", kBuiltIn},
      {"link-url", "true"},
      {"link-osc8", "true"},
      {"link-previews", "true"},
      {"maximize", "false"},
      {"fullscreen", "false"},
      {"title", kUnset},
      {"class", kUnset},
      {"x11-instance-name", kUnset},
      {"working-directory", kUnset},
      {"keybind", kBuiltIn},
      {"key-remap", kUnset},
      {"window-padding-x", "12,12"},
      {"window-padding-y", "12,12"},
      {"window-padding-balance", "true"},
      {"window-padding-color", "background"},
      {"window-vsync", "true"},
      {"window-inherit-working-directory", "true"},
      {"tab-inherit-working-directory", "true"},
      {"split-inherit-working-directory", "true"},
      {"window-inherit-font-size", "true"},
      {"window-decoration", "auto"},
      {"window-title-font-family", kUnset},
      {"window-subtitle", "false"},
      {"window-theme", "auto"},
      {"window-colorspace", "srgb"},
      {"window-height", "0"},
      {"window-width", "0"},
      {"window-position-x", kUnset},
      {"window-position-y", kUnset},
      {"window-save-state", "default"},
      {"window-step-resize", "false"},
      {"window-new-tab-position", "current"},
      {"window-show-tab-bar", "auto"},
      {"window-titlebar-background", kUnset},
      {"window-titlebar-foreground", kUnset},
      {"drag-handle", "auto"},
      {"resize-overlay", "after-first"},
      {"resize-overlay-position", "center"},
      {"resize-overlay-duration", "750ms"},
      {"focus-follows-mouse", "false"},
      {"clipboard-read", "ask"},
      {"clipboard-write", "allow"},
      {"clipboard-write-limit-bytes", "67108864"},
      {"clipboard-trim-trailing-spaces", "true"},
      {"clipboard-paste-protection", "true"},
      {"clipboard-paste-bracketed-safe", "true"},
      {"title-report", "false"},
      {"image-storage-limit", "320000000"},
      {"copy-on-select", "primary"},
      {"right-click-action", "context-menu"},
      {"middle-click-action", "primary-paste"},
      {"click-repeat-interval", "0"},
      {"config-file", kUnset},
      {"config-default-files", "true"},
      {"confirm-close-surface", "true"},
      {"quit-after-last-window-closed", "false"},
      {"quit-after-last-window-closed-delay", kUnset},
      {"initial-window", "true"},
      {"undo-timeout", "5s"},
      {"quick-terminal-position", "top"},
      {"quick-terminal-size", kUnset},
      {"gtk-quick-terminal-layer", "top"},
      {"gtk-quick-terminal-namespace", "plinket-quick-terminal"},
      {"quick-terminal-screen", "main"},
      {"quick-terminal-animation-duration", "0.2"},
      {"quick-terminal-autohide", "true"},
      {"quick-terminal-space-behavior", "move"},
      {"quick-terminal-keyboard-interactivity", "on-demand"},
      {"shell-integration", "detect"},
      {"shell-integration-features", "cursor,no-sudo,title,no-ssh-env,no-ssh-terminfo,path"},
      {"command-palette-entry", kBuiltIn},
      {"osc-color-report-format", "16-bit"},
      {"vt-kam-allowed", "false"},
      {"vt-window-resize-allowed", "false"},
      {"vt-xt-checksum-report", "false"},
      {"vt-xt-checksum-extension", "negate,attributes,trim,no-undrawn,no-full"},
      {"custom-shader", kUnset},
      {"custom-shader-animation", "true"},
      {"bell-features", "no-system,no-audio,attention,title,no-border"},
      {"bell-audio-path", kUnset},
      {"bell-audio-volume", "0.5"},
      {"app-notifications", "clipboard-copy,config-reload"},
      {"macos-non-native-fullscreen", "false"},
      {"macos-window-buttons", "visible"},
      {"macos-titlebar-style", "transparent"},
      {"macos-titlebar-proxy-icon", "visible"},
      {"macos-dock-drop-behavior", "new-tab"},
      {"macos-option-as-alt", kUnset},
      {"macos-window-shadow", "true"},
      {"macos-hidden", "never"},
      {"macos-auto-secure-input", "true"},
      {"macos-secure-input-indication", "true"},
      {"macos-applescript", "true"},
      {"macos-icon", "official"},
      {"macos-custom-icon", kUnset},
      {"macos-icon-frame", "aluminum"},
      {"macos-icon-wimble-color", kUnset},
      {"macos-icon-screen-color", kUnset},
      {"macos-shortcuts", "ask"},
      {"linux-cgroup", "never"},
      {"linux-cgroup-memory-limit", kUnset},
      {"linux-cgroup-processes-limit", kUnset},
      {"linux-cgroup-hard-fail", "false"},
      {"gtk-opengl-debug", "false"},
      {"gtk-single-instance", "detect"},
      {"gtk-titlebar", "true"},
      {"gtk-tabs-location", "top"},
      {"gtk-tabs-inverted", "false"},
      {"gtk-titlebar-hide-when-maximized", "false"},
      {"gtk-toolbar-style", "raised"},
      {"gtk-titlebar-style", "native"},
      {"gtk-wide-tabs", "true"},
      {"gtk-horizontal-tab-scroll", "true"},
      {"gtk-custom-css", kUnset},
      {"desktop-notifications", "true"},
      {"progress-style", "true"},
      {"bold-color", kUnset},
      {"faint-opacity", "0.5"},
      {"term", "xterm-plinket"},
      {"enquiry-response", kUnset},
      {"async-backend", "auto"},
      {"auto-update", kUnset},
      {"auto-update-channel", kUnset},
};

TEST(ConfigDefault, EveryKeyHoldsItsDefault) {
  // Checked first, since the loop indexes the table by key number and a short table would be read
  // past its end.
  ASSERT_EQ(std::size(kDefaults), kConfigKeyCount);
  // `fresh` is only read, `expected` collects the parsed texts, and `zero` is a value-initialised
  // record without an arena, which is enough for comparing but not for parsing.
  TestConfig fresh;
  TestConfig expected;
  const Config zero{};
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    const DefaultCase& row = kDefaults[i];
    auto key = static_cast<ConfigKey>(i);
    // Ends the test at the first row out of step; going on would compare the remaining keys with
    // their neighbours' defaults.
    ASSERT_EQ(config_key_name(key), row.key);
    // An optional without a value is unequal to the marker, so unset rows pass on to the next
    // check.
    if (row.text == kBuiltIn) continue;
    if (!row.text) {
      EXPECT_TRUE(config_key_equal(fresh.config, zero, key)) << row.key << " is set";
      continue;
    }
    // The text takes the same way as a user's setting. For `resize-overlay-duration`, "750ms" is
    // parsed into `expected` and the two durations are then compared. Failing to parse ends the
    // test, as there would be nothing to compare with.
    ASSERT_TRUE(config_parse_field(expected.arena(), expected.config, row.key, *row.text)) << row.key;
    EXPECT_TRUE(config_key_equal(fresh.config, expected.config, key)) << row.key << " is not " << *row.text;
  }
}

TEST(ConfigDefault, FillsTheBuiltInCollections) {
  TestConfig fresh;
  const Config& config = fresh.config;
  // The counts hold the built-in lists to their size: adding or removing a default binding or
  // palette entry means changing the number here, and in the clone test for the palette entries.
  EXPECT_EQ(config.keybind.set.bindings.count, 89u);
  EXPECT_EQ(config.keybind.tables.count, 0u);
  EXPECT_EQ(config.command_palette_entry.count, 95u);

  // Asserted, because the next line takes the first rule.
  ASSERT_EQ(config.link.count, 1u);
  const LinkRule& rule = config.link[0];
  // Length, beginning and end together pin the expression without repeating all of it.
  EXPECT_EQ(rule.regex.size(), 839u);
  // Compares addresses, not characters: the rule must point at the same text as
  // `link_rule_default()`, so that records do not each spend arena memory on a long constant.
  EXPECT_EQ(rule.regex.data(), link_rule_default().regex.data()) << "the expression is copied";
  EXPECT_TRUE(rule.regex.starts_with("(?:https?://|mailto:|ftp://|file:|ssh:|git://|ssh://|tel:|magnet:|"));
  EXPECT_TRUE(rule.regex.ends_with("(?:(?<![:.;!?])|(?<=\\/\\.)(?!\\.)|(?<=\\/\\.\\.)(?!\\.))"));
  EXPECT_EQ(rule.highlight.mode, LinkHighlightMode::hover_mods);
  EXPECT_EQ(rule.highlight.mods, input::kModCtrl) << "links are held with Ctrl";
  EXPECT_EQ(rule.action, LinkAction::open);

  struct Entry {
    size_t index;
    Rgb rgb;
  };
  // Samples from the three parts of the 256-colour palette. Entries 0 to 15 are the base colours.
  // Entries 16 to 231 are a 6×6×6 cube at 16 + 36r + 6g + b, so 17 is one step of blue (95), 52 =
  // 16 + 36 is one step of red, and 231 = 16 + 215 is white. Entries 232 to 255 are greys of 8 +
  // 10 per step: the last is 8 + 230 = 238, or 0xee.
  for (Entry entry : {Entry{0, {0x1d, 0x1f, 0x21}}, Entry{1, {0xcc, 0x66, 0x66}}, Entry{15, {0xea, 0xea, 0xea}},
                      Entry{16, {0, 0, 0}}, Entry{17, {0, 0, 95}}, Entry{52, {95, 0, 0}}, Entry{231, {255, 255, 255}},
                      Entry{232, {8, 8, 8}}, Entry{255, {0xee, 0xee, 0xee}}}) {
    EXPECT_EQ(config.palette.colors[entry.index], entry.rgb) << entry.index;
  }
  // The colours are filled in, yet no entry is marked in the mask.
  EXPECT_TRUE(config.palette.mask.none());

  // The internal members start out empty: no diagnostics, no replay steps, no conditions in use.
  // The clone test relies on this when it sets other values to tell a copied member from a default
  // one.
  EXPECT_NE(config._arena, nullptr);
  EXPECT_EQ(config._diagnostics.entries.count, 0u);
  EXPECT_EQ(config._replay_steps.count, 0u);
  EXPECT_EQ(config._conditional_state.theme, ConditionalTheme::light);
  EXPECT_EQ(config._conditional_state.os, ConditionalOs::linux_);
  EXPECT_EQ(config._conditional_set, 0u);
  EXPECT_FALSE(config._xdg_terminal_exec);
}

// Reads the fields themselves. The table test compares a default with parsed text, so a mistake
// shared by the two, such as a wrong unit, would pass there; the numbers here would catch it.
TEST(ConfigDefault, NamedDefaults) {
  TestConfig fresh;
  const Config& config = fresh.config;
  EXPECT_EQ(config.font_size, 13.0f);
  EXPECT_EQ(config.background, (Rgb{0x28, 0x2c, 0x34}));
  EXPECT_EQ(config.term, "xterm-plinket");
  EXPECT_EQ(config.gtk_quick_terminal_namespace, "plinket-quick-terminal");
  EXPECT_EQ(config.scrollback_limit_bytes, 50'000'000u);
  // The table's "unlimited" is stored as the largest 64-bit value, not as 0 or as an absent limit.
  EXPECT_EQ(config.scrollback_limit_lines, UINT64_MAX);
  // 750 ms × 1,000,000 = 750,000,000: durations are kept in nanoseconds.
  EXPECT_EQ(config.resize_overlay_duration.nanoseconds, 750'000'000u);
  EXPECT_EQ(config.mouse_scroll_multiplier, (MouseScrollMultiplier{1, 3}));
  EXPECT_EQ(config.window_padding_x, (PaddingPair{12, 12}));
  // The table's text for this key has 19 characters, and the list has 20 because a 0 stands in
  // front of them. Space, tab and the two quotes follow at 1 to 4, which puts U+2502 at index 5.
  // That character takes three bytes in UTF-8 but one place here, so the list counts code points.
  ASSERT_EQ(config.selection_word_chars.count, 20u);
  EXPECT_EQ(config.selection_word_chars[0], 0u);
  EXPECT_EQ(config.selection_word_chars[5], 0x2502u);
}

// Two records are made and changed alike, then one is released: whatever the second had shared
// with it would be read after its release.
TEST(ConfigDefault, RecordsShareNoMemory) {
  auto first = config_default(c_allocator());
  auto second = config_default(c_allocator());
  ASSERT_TRUE(first && second);
  for (Config* config : {&*first, &*second}) {
    // The value is stored through the record's own arena, which has to be the one passed in; text
    // put into another record's arena would disappear with that record.
    ASSERT_TRUE(config_parse_field(config_arena_allocator(*config), *config, "font-family", "Iosevka"));
  }
  config_deinit(*first);
  // The pointer is cleared on release, which is how a released record is recognised.
  EXPECT_EQ(first->_arena, nullptr);
  // The family list is empty by default, so the one setting above leaves exactly one entry. It is
  // asserted because the next line reads that entry.
  ASSERT_EQ(second->font_family.list.count, 1u);
  EXPECT_EQ(second->font_family.list[0], "Iosevka");
  // Checks a collection that `config_default` installed, besides the value that was set
  // afterwards.
  EXPECT_EQ(second->keybind.set.bindings.count, 89u);
  config_deinit(*second);
}

TEST(ConfigDeinit, LeavesARecordWithoutArenaAlone) {
  // Declared directly, not made by `config_default`, so `_arena` keeps its null initialiser and
  // `config_deinit` returns before it touches an arena. The same path serves a second release of
  // one record.
  Config config;
  config_deinit(config);
  EXPECT_EQ(config._arena, nullptr);
}

}  // namespace
}  // namespace plinket::config
