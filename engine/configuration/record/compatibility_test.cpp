// Old keys and values translated into the current keys.
#include "engine/configuration/record/compatibility.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/configuration/record/config_test_util.h"
#include "engine/input/input_test_util.h"

namespace plinket::config {
namespace {

// One setting as an old configuration would write it, with the expected answer of the handler and
// a check on the record afterwards.
struct CompatibilityCase {
  std::string_view key;
  ValueText value;
  bool handled;
  std::function<bool(const Config&)> holds;  // also when not handled
};

// Compares each key with a default record, so a handler that declines but has already changed some
// unrelated key is caught too. It also serves "bold-is-bright = false", which is handled without
// an effect.
bool unchanged(const Config& config) {
  TestConfig defaults;
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    if (!config_key_equal(config, defaults.config, static_cast<ConfigKey>(i))) return false;
  }
  return true;
}

const std::vector<CompatibilityCase>& compatibility_cases() {
  static const std::vector<CompatibilityCase> cases = {
      {"copy-on-select", "true", true,
       [](const Config& c) { return c.copy_on_select == test_enum(EnumKind::copy_on_select, "primary"); }},
      {"copy-on-select", "false", true,
       [](const Config& c) { return c.copy_on_select == test_enum(EnumKind::copy_on_select, "none"); }},
      {"copy-on-select", "yes", false, unchanged},
      {"copy-on-select", std::nullopt, false, unchanged},
      {"scrollback-limit", "1000", true, [](const Config& c) { return c.scrollback_limit_bytes == 1000; }},
      {"adw-toolbar-style", "flat", true,
       [](const Config& c) { return c.gtk_toolbar_style == test_enum(EnumKind::gtk_toolbar_style, "flat"); }},
      {"background-blur-radius", "20", true,
       [](const Config& c) { return c.background_blur == BackgroundBlur{BackgroundBlurKind::radius, 20}; }},
      {"background-blur-radius", "bad", false, unchanged},
      {"bold-is-bright", "false", true, unchanged},
      {"bold-is-bright", std::nullopt, true,
       [](const Config& c) { return c.bold_color && c.bold_color->kind == BoldColorKind::bright; }},
      {"bold-is-bright", "maybe", false, unchanged},
      {"cursor-invert-fg-bg", "true", true,
       [](const Config& c) {
         // The cursor takes the cell's text colour and the text under it the cell's background, so
         // the two are swapped.
         return c.cursor_color == TerminalColor{TerminalColorKind::cell_foreground, {}} &&
                c.cursor_text == TerminalColor{TerminalColorKind::cell_background, {}};
       }},
      {"selection-invert-fg-bg", "t", true,
       [](const Config& c) {
         // "t" is accepted because retired booleans go through the boolean parser, while
         // copy-on-select matches whole words.
         return c.selection_foreground == TerminalColor{TerminalColorKind::cell_background, {}} &&
                c.selection_background == TerminalColor{TerminalColorKind::cell_foreground, {}};
       }},
      {"gtk-tabs-location", "hidden", true,
       [](const Config& c) {
         // The second half checks that the old key itself is left at its default and that only the
         // tab bar changes.
         return c.window_show_tab_bar == test_enum(EnumKind::window_show_tab_bar, "never") &&
                c.gtk_tabs_location == test_enum(EnumKind::gtk_tabs_location, "top");
       }},
      {"gtk-tabs-location", "left", false, unchanged},
      {"gtk-single-instance", "desktop", true,
       [](const Config& c) { return c.gtk_single_instance == test_enum(EnumKind::gtk_single_instance, "detect"); }},
      {"macos-dock-drop-behavior", "window", true,
       [](const Config& c) {
         return c.macos_dock_drop_behavior == test_enum(EnumKind::macos_dock_drop_behavior, "new-window");
       }},
      {"Copy-On-Select", "true", false, unchanged},
  };
  return cases;
}

TEST(Compatibility, TranslatesOldKeysAndValues) {
  for (const CompatibilityCase& row : compatibility_cases()) {
    // Names the row in a failure message; the absent value gets a text of its own to tell it from
    // an empty one.
    SCOPED_TRACE(std::string(row.key) + " = " + std::string(row.value.value_or("(absent)")));
    TestConfig record;
    // gtk-single-instance starts from another value so that the handler shows.
    if (row.key == "gtk-single-instance") {
      // Without this the record could already hold "detect", and the check would pass even if the
      // handler did nothing.
      ASSERT_TRUE(record.set("gtk-single-instance", "false"));
    }
    // The key table has to refuse the setting first, as it does for real callers; a row it accepts
    // would not need a handler. The resulting error is passed on, though the handler's decision
    // does not depend on it.
    Result<void> parsed = record.set(row.key, row.value);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(compatibility_handle(record.config, record.arena(), row.key, row.value, parsed.error()), row.handled);
    EXPECT_TRUE(row.holds(record.config));
  }
  // The lookup is by exact case, so the failure in the last row comes from the missing handler and
  // not from its value.
  EXPECT_EQ(compatibility_handler_find("Copy-On-Select"), nullptr);
}

// No parse comes first here: the error is made up by the test, because compatibility_handle uses
// it for the log line alone.
TEST(Compatibility, LogsWhatItDid) {
  TestConfig record;
  std::string handled = input::test_logged([&] {
    EXPECT_TRUE(compatibility_handle(record.config, record.arena(), "copy-on-select", "true", Error::InvalidValue));
  });
  EXPECT_EQ(handled,
            "info(cli): compatibility handler for copy-on-select handled error, you may be using a deprecated field: "
            "error.InvalidValue\n");
  // The error passed in is InvalidField but the warning shows InvalidValue, which comes from the
  // second parse under "background-blur". There is no info line, since the setting was not
  // handled.
  std::string renamed = input::test_logged([&] {
    EXPECT_FALSE(
        compatibility_handle(record.config, record.arena(), "background-blur-radius", "bad", Error::InvalidField));
  });
  EXPECT_EQ(renamed, "warning(cli): error parsing renamed field background-blur: error.InvalidValue\n");
}

}  // namespace
}  // namespace plinket::config
