// The key table: absent and empty values, errors, and the collections.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/configuration/record/config.h"
#include "engine/configuration/record/config_test_util.h"

namespace plinket::config {
namespace {

using Values = std::vector<std::pair<std::string_view, std::string_view>>;

// One row of the table run by ValuesByKind. A row with an expected error also gives the state the
// field must be left in, so "absent font-size" loads 20, expects ValueRequired and then still
// expects 20.
struct FieldCase {
  std::string_view name;
  Values before;  // loaded first
  std::string_view key;
  // A missing value and an empty one are different inputs. std::nullopt goes to the kind's
  // absent() and "" to its reset(), so for font-thicken the first turns the flag on and the second
  // puts it back to off.
  ValueText value;
  std::optional<Error> error;  // none: success
  // Run after failures as well as successes, on the same record that took the value.
  std::function<bool(const Config&)> holds;
};

// The rows are built once, on the first call, and handed out by reference. Their names, keys and
// values are views of string literals, which live as long as the program, so nothing here needs to
// own text.
const std::vector<FieldCase>& field_cases() {
  // In these rows {} as the second item means no values loaded beforehand, and {} as the fifth
  // means no error expected.
  static const std::vector<FieldCase> cases = {
      {"empty font-size is 13", {{"font-size", "20"}}, "font-size", "", {},
       [](const Config& c) { return c.font_size == 13.0f; }},
      {"absent font-size", {{"font-size", "20"}}, "font-size", std::nullopt, Error::ValueRequired,
       [](const Config& c) { return c.font_size == 20.0f; }},
      {"font-size no number", {{"font-size", "20"}}, "font-size", "abc", Error::InvalidValue,
       [](const Config& c) { return c.font_size == 20.0f; }},
      {"key in another case", {}, "Font-Size", "20", Error::InvalidField,
       [](const Config& c) { return c.font_size == 13.0f; }},
      {"absent cursor-style-blink", {}, "cursor-style-blink", std::nullopt, {},
       [](const Config& c) { return c.cursor_style_blink == true; }},
      {"empty cursor-style-blink", {{"cursor-style-blink", "false"}}, "cursor-style-blink", "", {},
       [](const Config& c) { return !c.cursor_style_blink.has_value(); }},
      {"empty mouse-reporting", {{"mouse-reporting", "false"}}, "mouse-reporting", "", {},
       [](const Config& c) { return c.mouse_reporting; }},
      {"empty font-thicken", {{"font-thicken", "true"}}, "font-thicken", "", {},
       [](const Config& c) { return !c.font_thicken; }},
      {"absent font-thicken", {}, "font-thicken", std::nullopt, {}, [](const Config& c) { return c.font_thicken; }},
      {"font-thicken TRUE", {}, "font-thicken", "TRUE", Error::InvalidValue,
       [](const Config& c) { return !c.font_thicken; }},
      {"absent window-decoration", {{"window-decoration", "none"}}, "window-decoration", std::nullopt, {},
       [](const Config& c) { return c.window_decoration == test_enum(EnumKind::window_decoration, "auto"); }},
      {"absent background-blur", {}, "background-blur", std::nullopt, {},
       [](const Config& c) { return c.background_blur.kind == BackgroundBlurKind::true_; }},
      {"absent background-image", {}, "background-image", std::nullopt, {},
       [](const Config& c) { return !c.background_image; }},
      {"background-image ?", {}, "background-image", "?", {}, [](const Config& c) { return !c.background_image; }},
      {"background-image \"\"", {}, "background-image", "\"\"", {},
       [](const Config& c) { return !c.background_image; }},
      {"second background-image", {{"background-image", "/a.png"}}, "background-image", "?/b.png", {},
       [](const Config& c) { return c.background_image->text == "/b.png" && c.background_image->kind == PathKind::optional; }},
      {"absent theme", {}, "theme", std::nullopt, Error::ValueRequired, [](const Config& c) { return !c.theme; }},
      {"bad first theme", {}, "theme", "light:a", Error::InvalidValue, [](const Config& c) { return !c.theme; }},
      {"empty term", {{"term", "xterm"}}, "term", "", {}, [](const Config& c) { return c.term == "xterm-plinket"; }},
      {"empty enquiry-response", {{"enquiry-response", "ok"}}, "enquiry-response", "", {},
       [](const Config& c) { return c.enquiry_response.empty(); }},
      {"copy-on-select true", {}, "copy-on-select", "true", Error::InvalidValue,
       [](const Config& c) { return c.copy_on_select == test_enum(EnumKind::copy_on_select, "primary"); }},
      {"window-width hexadecimal", {}, "window-width", "0x50", {}, [](const Config& c) { return c.window_width == 80; }},
      {"window-width negative", {}, "window-width", "-1", Error::InvalidValue,
       [](const Config& c) { return c.window_width == 0; }},
      {"quick-terminal-size error as it is", {}, "quick-terminal-size", "1%,2%,3%", Error::TooManyArguments,
       [](const Config& c) { return c.quick_terminal_size == QuickTerminalSize{}; }},
      {"palette index overflow", {}, "palette", "256=red", Error::Overflow,
       [](const Config& c) { return c.palette.mask.none(); }},
      {"title copied with its NUL", {}, "title", "a b", {},
       [](const Config& c) { return c.title == "a b" && c.title->data()[3] == '\0'; }},
      {"absent title", {}, "title", std::nullopt, Error::ValueRequired, [](const Config& c) { return !c.title; }},
      {"absent key-remap", {{"key-remap", "ctrl=super"}}, "key-remap", std::nullopt, {},
       [](const Config& c) { return c.key_remap.entries.count == 0; }},
      {"absent macos-icon-screen-color", {}, "macos-icon-screen-color", std::nullopt, Error::ValueRequired,
       [](const Config& c) { return !c.macos_icon_screen_color; }},
      {"first macos-icon-screen-color fails", {}, "macos-icon-screen-color", "red,nope", Error::InvalidValue,
       [](const Config& c) { return !c.macos_icon_screen_color; }},
      {"macos-option-as-alt", {}, "macos-option-as-alt", "left", {},
       [](const Config& c) { return c.macos_option_as_alt == 2u; }},
  };
  return cases;
}

TEST(ConfigParseField, ValuesByKind) {
  for (const FieldCase& row : field_cases()) {
    // Names the row in a failure message, since the rows share the same assertions below.
    SCOPED_TRACE(row.name);
    // A new default record for each row, so no row depends on the order of the table or on what an
    // earlier row set.
    TestConfig record;
    // A setup value that is refused ends the whole test, not just this row, because ASSERT_TRUE
    // returns from the test body.
    for (auto [key, value] : row.before) ASSERT_TRUE(record.set(key, value)) << key;
    Result<void> result = record.set(row.key, row.value);
    if (row.error) {
      // Must stop here on an unexpected success: the next line reads the error, which is there
      // only when the call failed.
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), *row.error);
    } else {
      // The streamed part is evaluated only when the expectation fails, so error() is not called
      // on a successful result.
      EXPECT_TRUE(result) << error_name(result.error());
    }
    EXPECT_TRUE(row.holds(record.config));
  }
}

// Adds a binding, clears them, then adds another, so the empty value has to discard what is there
// and also bring back what was removed. Merely appending the defaults would leave the vim/j
// binding behind.
TEST(ConfigParseField, EmptyKeybindRestoresExactlyTheDefaults) {
  TestConfig defaults;
  TestConfig record;
  record.load({{"keybind", "ctrl+x=new_window"}, {"keybind", "clear"}, {"keybind", "vim/j=scroll_page_down"}});
  ASSERT_TRUE(record.set("keybind", ""));
  // The fixed count guards the defaults themselves. The comparison below cannot do that, since
  // both records take their defaults from the same place and would change together.
  EXPECT_EQ(record.config.keybind.set.bindings.count, 89u);
  EXPECT_TRUE(config_key_equal(record.config, defaults.config, ConfigKey::keybind));

  // The word "clear" and the empty value are opposites for this key: one leaves 0 bindings, the
  // other 89.
  ASSERT_TRUE(record.set("keybind", "clear"));
  EXPECT_EQ(record.config.keybind.set.bindings.count, 0u);
  ASSERT_FALSE(record.set("keybind", std::nullopt));
}

// For this key the empty value does not return to the default: the default record holds one link,
// and the empty value leaves none. A value with text and an absent value are both refused.
TEST(ConfigParseField, LinkIsOnlyEmptied) {
  TestConfig record;
  for (ValueText value : {ValueText("https?://"), ValueText()}) {
    Result<void> result = record.set("link", value);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), Error::NotImplemented);
    // The refused call must leave the default entry in place, which also shows that the 0 below
    // comes from the empty value.
    EXPECT_EQ(record.config.link.count, 1u);
  }
  ASSERT_TRUE(record.set("link", ""));
  EXPECT_EQ(record.config.link.count, 0u);
}

TEST(ConfigParseField, EmptyPaletteRestoresTheDefaults) {
  TestConfig defaults;
  TestConfig record;
  record.load({{"palette", "1=#000000"}, {"palette", "200=red"}});
  // The mask has one bit for each index that was set, here 1 and 200. The reset has to clear those
  // bits as well as restore the colours.
  EXPECT_EQ(record.config.palette.mask.count(), 2u);
  ASSERT_TRUE(record.set("palette", ""));
  EXPECT_TRUE(record.config.palette.mask.none());
  EXPECT_TRUE(config_key_equal(record.config, defaults.config, ConfigKey::palette));
}

// Values append by default, so A and B give two entries. The empty value at the end empties the
// list.
TEST(ConfigParseField, RepeatableStringsAccumulateUntilReplaced) {
  TestConfig record;
  record.load({{"font-family", "A"}, {"font-family", "B"}});
  EXPECT_EQ(record.config.font_family.list.count, 2u);
  // Makes the next value drop the list before it is added. Without the flag, C would be the third
  // entry after A and B.
  record.config.font_family.replace_on_next = true;
  ASSERT_TRUE(record.set("font-family", "C"));
  // Asserted rather than expected, because the next line indexes the list and must not run on an
  // empty one.
  ASSERT_EQ(record.config.font_family.list.count, 1u);
  EXPECT_EQ(record.config.font_family.list[0], "C");
  ASSERT_TRUE(record.set("font-family", ""));
  EXPECT_EQ(record.config.font_family.list.count, 0u);
}

// Here an absent value acts like an empty one and restores the 95 default entries, whereas keybind
// refuses an absent value.
TEST(ConfigParseField, CommandPaletteEntries) {
  TestConfig record;
  ASSERT_TRUE(record.set("command-palette-entry", "clear"));
  EXPECT_EQ(record.config.command_palette_entry.count, 0u);
  ASSERT_TRUE(record.set("command-palette-entry", ""));
  EXPECT_EQ(record.config.command_palette_entry.count, 95u);
  // Emptied again first, so that the 95 below must come from the absent value and cannot be left
  // over from the step before.
  ASSERT_TRUE(record.set("command-palette-entry", "clear"));
  ASSERT_TRUE(record.set("command-palette-entry", std::nullopt));
  EXPECT_EQ(record.config.command_palette_entry.count, 95u);
}

}  // namespace
}  // namespace plinket::config
