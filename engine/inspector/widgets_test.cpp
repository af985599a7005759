/*
 * Draws the style and cursor tables in a headless ImGui window and checks the text that comes out,
 * so no display is needed.
 */
#include "engine/inspector/widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/inspector/headless_ui_test_util.h"

namespace plinket::inspector {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(WidgetsTest, StyleTableShowsColoursAndOnlyTheSetFlags) {
  HeadlessUi ui;
  terminal::Style style;
  style.fg_color = terminal::style_color_palette(196);
  style.bg_color = terminal::style_color_rgb(1, 2, 3);
  style.flags.bold = 1;
  style.flags.strikethrough = 1;
  terminal::Palette palette = terminal::color_palette_builtin();
  std::string text = ui.window_text([&] { widgets_style_table(style, &palette); });
  EXPECT_THAT(text, HasSubstr("Palette 196"));
  EXPECT_THAT(text, HasSubstr("Underline"));
  // Comes from the underline colour, the only one of the three left unset.
  EXPECT_THAT(text, HasSubstr("default"));
  EXPECT_THAT(text, HasSubstr("bold"));
  EXPECT_THAT(text, HasSubstr("strikethrough"));
  // Flags that are not set must get no row at all, rather than one reading "false".
  EXPECT_THAT(text, Not(HasSubstr("italic")));
  EXPECT_THAT(text, HasSubstr("(Any styles not shown are not currently set)"));
  // Checks that something was actually drawn, beyond the text collected.
  EXPECT_GT(ui.vertices(), 0);
}

TEST(WidgetsTest, CursorTableShowsPositionAndLink) {
  HeadlessUi ui;
  CursorView cursor{.x = 3, .y = 4};
  std::string text = ui.window_text([&] { widgets_cursor_table(cursor); });
  EXPECT_THAT(text, HasSubstr("(3, 4)"));
  EXPECT_THAT(text, HasSubstr("(none)"));

  // The second drawing reuses the same view with only the link added, covering the other branch of
  // the hyperlink row.
  cursor.hyperlink_uri = "https://example.com/a";
  text = ui.window_text([&] { widgets_cursor_table(cursor); });
  EXPECT_THAT(text, HasSubstr("https://example.com/a"));
}

}  // namespace
}  // namespace plinket::inspector
