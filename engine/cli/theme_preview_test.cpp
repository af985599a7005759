// The browser's drawing, screen text out: the preview pane's layout for a
// theme, a theme with problems, one that cannot be read and none at all,
// and the search box's scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cli/theme_browser_test_util.h"
#include "engine/cli/theme_browser_draw.h"
#include "engine/cli/theme_preview.h"

namespace plinket::cli {
namespace {

// A browser with a screen of its own and no terminal.
struct Drawn : test::ThemeBrowserFixture {
  // The fixture builds the browser first; the resize then gives it a screen of the wanted size.
  // What the resize writes goes to a local buffer that is dropped.
  Drawn(uint16_t cols, uint16_t rows, const Themes& themes) : ThemeBrowserFixture(themes) {
    std::array<uint8_t, 256> buffer;
    ByteWriter writer = byte_writer_fixed(buffer);
    (void)tui::tui_resize(browser.tui, c_allocator(), writer, {rows, cols, 0, 0});
  }
  // Frees with the allocator used in the constructor. This body runs before the fixture's
  // destructor, so browser still exists.
  ~Drawn() { tui::tui_free_screens(browser.tui, c_allocator()); }
  // Columns from `from` on, trailing blanks dropped.
  std::vector<std::string> rows(uint16_t from = 0) {
    const tui::TuiScreen& screen = browser.tui.screen;
    std::vector<std::string> lines;
    for (uint16_t row = 0; row < screen.height; ++row) {
      std::string text;
      for (uint16_t col = from; col < screen.width; ++col) text += screen.cells[size_t(row) * screen.width + col].grapheme;
      // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased
      // and compares equal to "".
      text.erase(text.find_last_not_of(' ') + 1);
      lines.push_back(text);
    }
    return lines;
  }
  std::vector<std::string> preview() {
    EXPECT_TRUE(theme_preview_draw(browser, tui::tui_window_root(browser.tui.screen), kThemeListWidth));
    return rows(kThemeListWidth);
  }
};

// Sets a single palette entry, 12, so a test can tell a colour from the theme from a default one.
constexpr std::string_view kNord = "background = #2e3440\nforeground = #d8dee9\npalette = 12=#81a1c1\n";

// 100 columns less the list's 32 leave a pane of 68, so texts are centred on column 34.
TEST(ThemePreview, LaysOutHeaderPaletteSampleAndFiller) {
  // 4 + 6 + 28 rows, and two to spare: only row 1 of the filler has words.
  Drawn d(100, 40, {{"Nord", std::string(kNord)}});
  const auto rows = d.preview();
  EXPECT_EQ(rows[1], std::string(34 - 2, ' ') + "Nord");
  EXPECT_EQ(rows[2].find(d.paths[0]), 34 - d.paths[0].size() / 2);
  EXPECT_EQ(rows[4], "  0 ████  1 ████  2 ████  3 ████  4 ████  5 ████  6 ████  7 ████");
  EXPECT_EQ(rows[5], "    ████    ████    ████    ████    ████    ████    ████    ████");
  EXPECT_EQ(rows[7], "  8 ████  9 ████ 10 ████ 11 ████ 12 ████ 13 ████ 14 ████ 15 ████");
  EXPECT_EQ(rows[10], "  → bat fizzbuzz.cpp");
  // The loop adds the 58 dashes from column 10 to column 67, the pane's last.
  EXPECT_EQ(rows[11], "  ───────┬" + [] { std::string r; for (int i = 10; i < 68; ++i) r += "─"; return r; }());
  EXPECT_EQ(rows[12], "         │ File: fizzbuzz.cpp");
  EXPECT_EQ(rows[14], "     1   │ #include <cstdio>");
  EXPECT_EQ(rows[15], "     2   │");
  EXPECT_EQ(rows[34], "    21   │ }");
  EXPECT_EQ(rows[38], "");
  EXPECT_TRUE(rows[39].starts_with("  Lorem ipsum dolor")) << rows[39];

  // The swatch of entry 12 has the theme's colour, the label its own.
  const tui::TuiScreen& screen = d.browser.tui.screen;
  // Row 7 is the second palette band, 4 + 3. Entry 12 is the fifth of its band, so its swatch
  // starts at 32 + 4 * 8 + 4 = column 68.
  const tui::TuiCell& swatch = screen.cells[7 * 100 + 32 + 4 * 8 + 4];
  EXPECT_EQ(swatch.grapheme, "█");
  EXPECT_EQ(swatch.style.fg, tui::tui_color_rgb(0x81, 0xa1, 0xc1));
  EXPECT_EQ(swatch.style.bg, tui::tui_color_rgb(0x2e, 0x34, 0x40));
  EXPECT_TRUE(screen.cells[1 * 100 + 32 + 32].style.bold);

  // The second draw on the same browser also frees the config that the first one left in
  // browser.preview.
  d.browser.hex_palette = true;
  EXPECT_EQ(d.preview()[7], " 08 ████ 09 ████ 0a ████ 0b ████ 0c ████ 0d ████ 0e ████ 0f ████");
}

TEST(ThemePreview, ProblemsPushThePaletteDown) {
  Drawn d(140, 38, {{"Broken", "background = #000000\nbogus = 1\nfont-size = zz\n"}});
  const auto rows = d.preview();
  // Heading on row 4, blank row 5, messages on 6 and 7, so the palette starts on row 8 instead of
  // 4.
  EXPECT_EQ(rows[4].find("Problems were encountered trying to load the theme:"), size_t(54 - 25));
  EXPECT_EQ(rows[6], "  " + d.paths[0] + ":2:bogus: unknown field");
  EXPECT_EQ(rows[7], "  " + d.paths[0] + ":3:font-size: invalid value \"zz\"");
  EXPECT_TRUE(rows[8].starts_with("  0 ████")) << rows[8];
  // 38 rows hold no filler once the palette moved.
  EXPECT_EQ(rows[37].find("Lorem"), std::string::npos);
}

// Panes of 10 and 12 columns. The command starts at column 2, so 8 or 10 of its 18 columns fit on
// the first row and the rest, "zzbuzz.cpp" or "buzz.cpp", starts the next one. The rule leaves the
// first two columns of that row as they are.
TEST(ThemePreview, NarrowPanesKeepOnlyTheStartOfTheRules) {
  Drawn narrow(42, 40, {{"Nord", std::string(kNord)}});
  // The command above wraps into the rule's row; the rule is drawn over it.
  EXPECT_EQ(narrow.preview()[11], "zz───────┬");
  Drawn wider(44, 40, {{"Nord", std::string(kNord)}});
  EXPECT_EQ(wider.preview()[11], "bu───────┬──");
}

TEST(ThemePreview, AnUnreadableThemeAndNoThemeAtAll) {
  Drawn d(100, 20, {{"Gone", ""}});
  // The entry now points at a path with no file, so the load fails while the name in the list
  // stays "Gone".
  d.move_file(0, (d.home.root / "themes/missing").string());
  auto rows = d.preview();
  EXPECT_EQ(rows[9], std::string(34 - 12, ' ') + "Unable to open Gone from:");
  EXPECT_EQ(rows[10].find(d.entries[0].path), 34 - d.entries[0].path.size() / 2);
  EXPECT_EQ(rows[11], std::string(34 - 9, ' ') + "error.FileNotFound");

  // Emptying the filter is enough to reach the other message. It is centred on the full 100
  // columns, not on the pane, hence 50 below.
  d.browser.filtered.size = 0;
  ASSERT_TRUE(theme_preview_draw(d.browser, tui::tui_window_root(d.browser.tui.screen), kThemeListWidth));
  rows = d.rows();
  EXPECT_EQ(rows[9], std::string(50 - 7, ' ') + "No theme found!");
  // The whole screen, list pane included, is in the pane colours.
  EXPECT_EQ(d.browser.tui.screen.cells[0].style.bg, tui::tui_color_rgb(255, 255, 255));
}

// A browser without screen or themes will do, since the address needs just the frame arena. The
// '%' itself becomes %25, brackets stay, and "é" is two bytes, %C3%A9.
TEST(ThemePreview, FileAddressesArePercentEncoded) {
  ThemeBrowser browser;
  auto uri = theme_file_uri(browser, "/themes/Solarized Dark (100%)?é");
  ASSERT_TRUE(uri);
  EXPECT_EQ(*uri, "file:///themes/Solarized%20Dark%20(100%25)%3F%C3%A9");
  theme_browser_free(browser);
}

TEST(ThemeBrowserDraw, ListColoursFollowTheTerminalsScheme) {
  Drawn d(100, 30, {{"Alpha", std::string(kNord)}, {"Beta", std::string(kNord)}, {"Gamma", std::string(kNord)}});
  const tui::TuiScreen& screen = d.browser.tui.screen;
  // Reads through a reference to the screen, so each call sees the latest draw.
  auto style_at = [&](uint16_t row, uint16_t col) { return screen.cells[size_t(row) * 100 + col].style; };
  using tui::tui_color_rgb;
  struct Case {
    tui::TuiColorScheme scheme;
    tui::TuiColor pane_fg, pane_bg, selected_bg, hovered_fg, hovered_bg;
  } cases[] = {
      {tui::TuiColorScheme::light, tui_color_rgb(0, 0, 0), tui_color_rgb(255, 255, 255), tui_color_rgb(170, 170, 170),
       tui_color_rgb(0, 0, 0), tui_color_rgb(187, 187, 187)},
      {tui::TuiColorScheme::dark, tui_color_rgb(255, 255, 255), tui_color_rgb(0, 0, 0), tui_color_rgb(51, 51, 51),
       tui_color_rgb(255, 255, 255), tui_color_rgb(34, 34, 34)},
  };
  for (const Case& c : cases) {
    d.browser.color_scheme = c.scheme;
    // The pointer rests on the third row.
    d.browser.mouse = tui::TuiMouse{.col = 5, .row = 2, .button = tui::TuiMouseButton::none, .type = tui::TuiMouseType::motion};
    ASSERT_TRUE(theme_browser_draw(d.browser));
    const auto rows = d.rows();
    EXPECT_TRUE(rows[0].starts_with("❯ Alpha                        ❮")) << rows[0];
    EXPECT_EQ(style_at(0, 0).fg, tui_color_rgb(0, 170, 0));
    // Column 20 lies well past the end of "Alpha": the highlight covers the row, not just the
    // name.
    EXPECT_EQ(style_at(0, 20).bg, c.selected_bg);
    EXPECT_EQ(style_at(1, 2).fg, c.pane_fg);
    EXPECT_EQ(style_at(1, 2).bg, c.pane_bg);
    EXPECT_EQ(style_at(2, 2).fg, c.hovered_fg);
    EXPECT_EQ(style_at(2, 2).bg, c.hovered_bg);
    EXPECT_EQ(style_at(20, 10).bg, c.pane_bg) << "the empty rows of the pane";
    EXPECT_FALSE(screen.cursor_visible);
  }
  // A release of the left button picks the row; one below the list does not.
  d.browser.mouse = tui::TuiMouse{.col = 3, .row = 9, .button = tui::TuiMouseButton::left, .type = tui::TuiMouseType::release};
  // Row 9 is below the three themes, so the selection stays on the first.
  ASSERT_TRUE(theme_browser_draw(d.browser));
  EXPECT_EQ(d.browser.current, 0u);
  d.browser.mouse = tui::TuiMouse{.col = 3, .row = 2, .button = tui::TuiMouseButton::left, .type = tui::TuiMouseType::release};
  ASSERT_TRUE(theme_browser_draw(d.browser));
  EXPECT_EQ(d.browser.current, 2u);
  // Outside normal mode the pointer is ignored.
  d.browser.mode = ThemeBrowserMode::help;
  d.browser.mouse = tui::TuiMouse{.col = 3, .row = 0, .button = tui::TuiMouseButton::left, .type = tui::TuiMouseType::release};
  // Row 0 would select the first theme in normal mode. Here the selection stays at 2, yet the
  // event is still used up, so it cannot act later when the mode changes.
  ASSERT_TRUE(theme_browser_draw(d.browser));
  EXPECT_EQ(d.browser.current, 2u);
  EXPECT_FALSE(d.browser.mouse.has_value());
}

TEST(ThemeSearchBox, ScrollsToKeepTheCursorVisible) {
  // The box is 10 columns wide and the offset is the first character in view. With 15 letters and
  // the cursor at the end, the offset becomes 6 and the cursor column 15 - 6 = 9; "…" stands in
  // place of "g", the letter at 6. A cursor left of the view pulls the offset back to its own
  // position, as with 3 in the fifth case.
  struct Case {
    std::string_view before;
    std::string_view after;
    uint16_t offset_before;
    std::string_view shown;
    uint16_t cursor;
    uint16_t offset;
  } cases[] = {
      {"abc", "", 0, "abc", 3, 0},
      {"abcdefghijklmno", "", 0, "…hijklmno", 9, 6},
      {"", "abcdefghijklmno", 0, "abcdefghi…", 0, 0},
      {"abcdefgh", "ijklmno", 0, "abcdefghi…", 8, 0},
      {"abc", "defghijklmno", 6, "…efghijkl…", 0, 3},  // the cursor moved back left of the view
      {"abcdefghijk", "lm", 6, "…hijklm", 5, 6},
  };
  for (const Case& c : cases) {
    Drawn d(10, 1, {});
    ThemeSearch& search = d.browser.search;
    ASSERT_TRUE(tui::text_input_insert_slice(search.input, std::string(c.before) + std::string(c.after)));
    // Inserting leaves the cursor at the end, so one step left per letter of `after` puts it
    // between the two parts. The texts are ASCII, so bytes and letters agree.
    for (size_t i = 0; i < c.after.size(); ++i) tui::text_input_move_left(search.input);
    search.draw_offset = c.offset_before;
    const tui::TuiWindow window = tui::tui_window_root(d.browser.tui.screen);
    const uint16_t cursor = theme_search_draw(search, window, {}, tui::TuiWidthMethod::unicode);
    EXPECT_EQ(d.rows()[0], c.shown) << c.before << "|" << c.after;
    EXPECT_EQ(cursor, c.cursor) << c.before << "|" << c.after;
    EXPECT_EQ(search.draw_offset, c.offset) << c.before << "|" << c.after;
  }
}

}  // namespace
}  // namespace plinket::cli
