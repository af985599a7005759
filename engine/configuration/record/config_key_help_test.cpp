// Looking texts up by name, and the form every text keeps.
#include "engine/configuration/record/config_key_help.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::config {
namespace {

// Lookup is by exact name. A hit returns the same text as the lookup by key, and a miss returns a
// null view, not just an empty one.
TEST(ConfigKeyHelp, ByName) {
  // Views compare by characters, so two empty results would also pass here; the prefix check on
  // the next line rules that out.
  EXPECT_EQ(config_key_help_text("font-size"), config_key_help(ConfigKey::font_size));
  EXPECT_TRUE(config_key_help_text("font-size").starts_with("Font size in points."));
  EXPECT_EQ(config_key_help_text("font-thicken"),
            "Draw fonts with a thicker stroke, if supported.\nThis is currently only supported on macOS.");
  // One character more than the longest key name, `quick-terminal-keyboard-interactivity`, which
  // has 37.
  std::string longest(38, 'a');
  // The misses are a trailing space, a different case, a real key without its own text, a mere
  // prefix of two real keys, an empty name and an overlong one.
  for (std::string_view name : {std::string_view("font-size "), std::string_view("Font-size"),
                                std::string_view("font-family-bold"), std::string_view("scrollback-limit"),
                                std::string_view(""), std::string_view(longest)}) {
    auto text = config_key_help_text(name);
    EXPECT_EQ(text.data(), nullptr) << name;
    EXPECT_EQ(text.size(), 0u) << name;
  }
}

TEST(ConfigKeyHelp, QuotedTexts) {
  EXPECT_EQ(config_key_help_text("enquiry-response"),
            "String to send when we receive `ENQ` (`0x05`) from the command that we are\n"
            "running. Defaults to an empty string if not set.");
  EXPECT_EQ(config_key_help_text("gtk-opengl-debug"),
            "Enable or disable GTK's OpenGL debugging logs. The default is `true` for\n"
            "debug builds, `false` for all others.\n\nAvailable since: 1.1.0");
  EXPECT_EQ(config_key_help_text("clipboard-read"),
            "Whether to allow programs running in the terminal to read/write to the\n"
            "system clipboard (OSC 52, for googling). The default is to allow clipboard\n"
            "reading after prompting the user and allow writing unconditionally.\n\n"
            "Valid values are:\n\n  * `ask`\n  * `allow`\n  * `deny`\n");
  EXPECT_EQ(config_key_help_text("background"),
            "Background color for the window.\n"
            "Specified as either hex (`#RRGGBB` or `RRGGBB`) or a named X11 color.");
  // Only the length in bytes is pinned here, so any edit that changes it must update the number.
  EXPECT_EQ(config_key_help_text("language").size(), 633u);
}

TEST(ConfigKeyHelp, EveryTextsForm) {
  // A key added without a text of its own must be listed here, or the emptiness check below fails
  // for it.
  constexpr ConfigKey kUndocumented[] = {
      ConfigKey::font_family_bold,      ConfigKey::font_family_italic,         ConfigKey::font_family_bold_italic,
      ConfigKey::font_style_bold,       ConfigKey::font_style_italic,          ConfigKey::font_style_bold_italic,
      ConfigKey::font_variation_bold,   ConfigKey::font_variation_italic,      ConfigKey::font_variation_bold_italic,
      ConfigKey::adjust_cell_height,    ConfigKey::selection_background,       ConfigKey::search_background,
      ConfigKey::search_selected_background, ConfigKey::window_width,          ConfigKey::window_position_y,
      ConfigKey::clipboard_write,
  };
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    auto key = static_cast<ConfigKey>(i);
    std::string_view text = config_key_help(key);
    std::string_view name = config_key_name(key);
    bool undocumented = std::find(std::begin(kUndocumented), std::end(kUndocumented), key) != std::end(kUndocumented);
    if (undocumented) {
      EXPECT_EQ(text.data(), nullptr) << name;
      continue;
    }
    // ASSERT ends the whole test at the first empty text, because `back()` and `front()` below are
    // undefined on an empty view.
    ASSERT_FALSE(text.empty()) << name;
    // The cast matters where `char` is signed: a UTF-8 byte such as 0xE2 would be -30 and fail the
    // comparison. Tabs and carriage returns are rejected.
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << name;
    EXPECT_EQ(text.find(" \n"), std::string_view::npos) << name;
    // The last line usually has no line feed, so the search above can't see a space at its end.
    EXPECT_NE(text.back(), ' ') << name;
    EXPECT_NE(text.front(), '\n') << name;
    // Three line feeds in a row make two blank lines; a single blank line between paragraphs is
    // allowed.
    EXPECT_EQ(text.find("\n\n\n"), std::string_view::npos) << name;
    bool final_line_feed = text.back() == '\n';
    // This checks both directions: `clipboard-read` must end in a line feed and no other text may.
    EXPECT_EQ(final_line_feed, key == ConfigKey::clipboard_read) << name;
    if (final_line_feed) {
      EXPECT_FALSE(text.ends_with("\n\n")) << name;
    }
  }
}

}  // namespace
}  // namespace plinket::config
