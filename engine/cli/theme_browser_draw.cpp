/*
 * Draws a frame of the browser into the screen's cells, back to front: a cleared root, the list
 * pane, the preview, then the window of the current mode. The order of the steps matters, since
 * the stored mouse event may move the selection, the selection decides how far the list scrolls,
 * and both decide which rows are drawn. The steps share the ThemeBrowser: current and window_top
 * are positions in filtered, whose items are in turn indexes into themes. The search text scrolls
 * separately, by a number of grapheme clusters that ThemeSearch keeps between frames.
 */
#include "engine/cli/theme_browser_draw.h"

#include <algorithm>
#include <array>

#include "engine/cli/theme_preview.h"
#include "engine/tui/grapheme_iter.h"

namespace plinket::cli {

namespace {

using tui::TuiCell;
using tui::TuiSegment;
using tui::TuiStyle;
using tui::TuiWindow;

constexpr std::string_view kEllipsis = "…";
constexpr std::string_view kConfigReferenceUrl = "https://orvane.dev/docs/plinket/config/reference";

struct HelpLine {
  std::string_view keys;
  std::string_view description;
};

// draw_help puts the keys at column 1 and a dash at column 14, so a keys text wider than 12
// columns would touch or run under the dash. The window has 22 rows with its border, so 20 lines
// fit.
constexpr std::array<HelpLine, 19> kHelpLines = {{
    {"^C, q, ESC", "Quit."},
    {"F1, ?, ^H", "Toggle help window."},
    {"f", "Cycle through theme filters."},
    {"k, ↑", "Move up 1 theme."},
    {"ScrollUp", "Move up 1 theme."},
    {"PgUp, ^U", "Move up 20 themes."},
    {"j, ↓", "Move down 1 theme."},
    {"ScrollDown", "Move down 1 theme."},
    {"PgDown, ^D", "Move down 20 themes."},
    {"h, x", "Show palette numbers in hexadecimal."},
    {"d", "Show palette numbers in decimal."},
    {"c", "Copy theme name to the clipboard."},
    {"C", "Copy theme path to the clipboard."},
    {"Home, g", "Go to the start of the list."},
    {"End, G", "Go to the end of the list."},
    {"/", "Start search."},
    {"^X, ^/", "Clear search."},
    {"⏎", "Save theme or close search window."},
    {"w", "Write theme to auto config file."},
}};

// The dialog's lines; the third is followed by the theme's name.
constexpr std::array<std::string_view, 14> kSaveLines = {
    "To apply this theme, add the following line to your Plinket configuration:",
    "",
    "theme = ",
    "",
    "Save the configuration file and then reload it to apply the new theme.",
    "",
    "Or press 'w' to write an auto theme file to your system's preferred default config path.",
    "Then add the following line to your Plinket configuration and reload:",
    "",
    "config-file = ?auto/theme.plinket",
    "",
    "For more details on configuration and themes, visit the Plinket documentation:",
    "",
    kConfigReferenceUrl,
};

TuiStyle colored(tui::TuiColor fg, tui::TuiColor bg) {
  TuiStyle style;
  style.fg = fg;
  style.bg = bg;
  return style;
}

bool dark(const ThemeBrowser& browser) { return browser.color_scheme == tui::TuiColorScheme::dark; }

// The text is green in both schemes; only the background follows the scheme.
TuiStyle selected_style(const ThemeBrowser& browser) {
  return colored(tui::tui_color_rgb(0, 170, 0), dark(browser) ? tui::tui_color_rgb(51, 51, 51)
                                                              : tui::tui_color_rgb(170, 170, 170));
}

TuiStyle hovered_style(const ThemeBrowser& browser) {
  return dark(browser) ? colored(tui::tui_color_rgb(255, 255, 255), tui::tui_color_rgb(34, 34, 34))
                       : colored(tui::tui_color_rgb(0, 0, 0), tui::tui_color_rgb(187, 187, 187));
}

void print_at(const TuiWindow& window, const TuiSegment& segment, uint16_t row, uint16_t col) {
  tui::tui_window_print(window, std::span(&segment, 1), {.row_offset = row, .col_offset = col});
}

// An empty list gives 0, because size - 1 would wrap round to a huge position.
uint32_t last_position(const ThemeBrowser& browser) {
  return browser.filtered.size == 0 ? 0 : uint32_t(browser.filtered.size - 1);
}

// Returns the hovered row of the list pane, if any.
std::optional<uint16_t> take_mouse(ThemeBrowser& browser, const TuiWindow& list) {
  const std::optional<tui::TuiMouse> mouse = browser.mouse;
  // The event is taken out even when the mode ignores it. Otherwise a click made over the help
  // window would act on the list once that window closes.
  browser.mouse.reset();
  if (!mouse || browser.mode != ThemeBrowserMode::normal) return std::nullopt;
  // The wheel moves the selection wherever the pointer is, which is why it is handled before the
  // test of the pane's bounds. scroll() then brings the new selection into view.
  if (mouse->button == tui::TuiMouseButton::wheel_down) browser.current = std::min(browser.current + 1, last_position(browser));
  if (mouse->button == tui::TuiMouseButton::wheel_up && browser.current > 0) browser.current--;
  if (mouse->col < 0 || mouse->row < 0 || mouse->col >= list.width || mouse->row >= list.height) return std::nullopt;
  const auto row = uint16_t(mouse->row);
  // window_top is still the value the previous frame was drawn with, so a click selects the theme
  // that was on screen under the pointer. This is why scroll() has to run later. With window_top
  // 26, a release on row 4 selects position 30.
  const uint64_t position = uint64_t(browser.window_top) + row;
  if (mouse->button == tui::TuiMouseButton::left && mouse->type == tui::TuiMouseType::release &&
      position < browser.filtered.size) {
    browser.current = uint32_t(position);
  }
  // A row below the last theme is returned as well; draw_list does not reach it, so nothing is
  // highlighted.
  return row;
}

// Moves window_top no further than needed to show current, so the list stands still while the
// selection moves inside the pane.
void scroll(ThemeBrowser& browser, uint16_t height) {
  const uint32_t n = uint32_t(browser.filtered.size);
  if (n == 0) {
    browser.current = browser.window_top = 0;
    return;
  }
  if (browser.current < browser.window_top) browser.window_top = browser.current;
  // With height 10 and window_top 0, position 12 gives 12 + 1 - 10 = 3, and rows 3 to 12 are
  // shown. A height of 0 is left out because there is no last row to compare with.
  if (height > 0 && browser.current > browser.window_top + height - 1) browser.window_top = browser.current + 1 - height;
  if (browser.window_top >= n) browser.window_top = n - 1;
}

Result<void> draw_list(ThemeBrowser& browser, const TuiWindow& list, std::optional<uint16_t> hovered) {
  const TuiStyle pane = theme_pane_style(browser);
  tui::tui_window_fill(list, TuiCell{.grapheme = " ", .width = 1, .style = pane});
  // The sum is made in 64 bits so that it cannot wrap before it is compared with the size.
  for (uint16_t r = 0; r < list.height && uint64_t(browser.window_top) + r < browser.filtered.size; ++r) {
    const uint32_t position = browser.window_top + r;
    const ThemeListEntry& entry = browser.themes[browser.filtered.view()[position]];
    auto uri = theme_file_uri(browser, entry.path);
    if (!uri) return fail(uri.error());
    const tui::TuiHyperlink link{*uri, {}};
    // The selected row is handled below and keeps its own style even under the pointer: selection
    // wins over hovering.
    if (position != browser.current) {
      const TuiStyle style = hovered == r ? hovered_style(browser) : pane;
      print_at(list, {entry.name, style, link}, r, 2);
      continue;
    }
    const TuiStyle style = selected_style(browser);
    print_at(list, {"❯ ", style, link}, r, 0);
    print_at(list, {entry.name, style, link}, r, 2);
    // Carries the selected style from the end of the name to the closing mark. The name starts at
    // column 2 and the mark takes the last two columns, so in a pane 32 wide a name of 4 bytes is
    // followed by blanks in columns 6 to 29. The width is tested first because width - 4 would be
    // negative in a narrower pane and turn into a huge size_t.
    if (list.width >= 4 && entry.name.size() < size_t(list.width - 4)) {
      for (size_t col = entry.name.size() + 2; col <= size_t(list.width - 3); ++col) {
        tui::tui_window_write_cell(list, uint16_t(col), r, TuiCell{.grapheme = " ", .width = 1, .style = style, .link = link});
      }
    }
    print_at(list, {" ❮", style, link}, r, uint16_t(list.width - 2));
  }
  return {};
}

// Returns the area inside the border, filled with blanks so that the list and preview do not show
// through. Callers may pass a negative size: a root 30 wide gives the search box 30 - 40 = -10,
// which is clamped to 0, where a bare cast to uint16_t would make it 65526.
TuiWindow bordered(const TuiWindow& root, int32_t x, int32_t y, int32_t width, int32_t height, const TuiStyle& style) {
  tui::TuiChildOptions options{.x_off = x,
                               .y_off = y,
                               .width = uint16_t(std::clamp(width, 0, 65535)),
                               .height = uint16_t(std::clamp(height, 0, 65535))};
  options.border.where = tui::TuiBorderOptions::Where::all;
  options.border.style = style;
  const TuiWindow inner = tui::tui_window_child(root, options);
  tui::tui_window_fill(inner, TuiCell{.grapheme = " ", .width = 1, .style = style});
  return inner;
}

void draw_search_box(ThemeBrowser& browser, const TuiWindow& root) {
  const TuiStyle pane = theme_pane_style(browser);
  // Three rows with the border leave one for the text, the row theme_search_draw writes to.
  const TuiWindow inner = bordered(root, 20, int32_t(root.height) - 5, int32_t(root.width) - 40, 3, pane);
  const uint16_t col = theme_search_draw(browser.search, inner, pane, root.screen->width_method);
  tui::TuiScreen& screen = *root.screen;
  screen.cursor_visible = inner.width > 0 && inner.height > 0;
  // The column returned is relative to the inner window, while the screen's cursor counts from the
  // screen's corner, so the window's offset is added.
  screen.cursor_col = uint16_t(std::clamp<int32_t>(inner.x_off + col, 0, 65535));
  screen.cursor_row = uint16_t(std::clamp<int32_t>(inner.y_off, 0, 65535));
}

void draw_help(ThemeBrowser& browser, const TuiWindow& root) {
  const TuiStyle pane = theme_pane_style(browser);
  // Half the window's size is taken from half the root's to centre it: a root of 80 by 24 puts it
  // at column 10, row 1. A smaller root pins it to the top left corner. draw_save does the same
  // with its own size.
  const TuiWindow inner = bordered(root, std::max(0, root.width / 2 - 30), std::max(0, root.height / 2 - 11), 60, 22, pane);
  // Rows count from the window's top edge, which the border takes.
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    print_at(inner, {kHelpLines[i].keys, pane, {}}, uint16_t(i), 1);
    print_at(inner, {"—", pane, {}}, uint16_t(i), 14);
    print_at(inner, {kHelpLines[i].description, pane, {}}, uint16_t(i), 16);
  }
}

void draw_save(ThemeBrowser& browser, const TuiWindow& root) {
  const TuiStyle pane = theme_pane_style(browser);
  const TuiWindow inner = bordered(root, std::max(0, root.width / 2 - 46), std::max(0, root.height / 2 - 8), 92, 17, pane);
  for (size_t i = 0; i < kSaveLines.size(); ++i) {
    // The index is tied to the "theme = " line of kSaveLines, so a line added above that one must
    // change it too. With an empty list there is no name to add, and the line is printed bare.
    // Otherwise current must be below filtered.size.
    if (i == 2 && browser.filtered.size > 0) {
      const TuiSegment line[] = {
          {kSaveLines[i], pane, {}},
          {browser.themes[browser.filtered.view()[browser.current]].name, pane, {}},
      };
      tui::tui_window_print(inner, line, {.row_offset = uint16_t(i), .col_offset = 1});
      continue;
    }
    print_at(inner, {kSaveLines[i], pane, {}}, uint16_t(i), 1);
  }
}

// Cuts a text into grapheme clusters from left to right. The pieces are views into the text, which
// has to outlive them.
struct ClusterWalk {
  std::string_view text;
  size_t at = 0;
  std::optional<std::string_view> next() {
    if (at >= text.size()) return std::nullopt;
    const std::string_view cluster = tui::grapheme_first_cluster(text.substr(at));
    at += cluster.size();
    return cluster;
  }
};

uint32_t cluster_count(std::string_view text) {
  ClusterWalk walk{text};
  uint32_t count = 0;
  while (walk.next()) count++;
  return count;
}

uint32_t width_from(std::string_view text, uint32_t skip, tui::TuiWidthMethod method) {
  ClusterWalk walk{text};
  uint32_t index = 0;
  uint32_t width = 0;
  while (auto cluster = walk.next()) {
    // Clusters before `skip` are still walked, since their ends are only found by reading them,
    // but add no width.
    if (index++ >= skip) width += tui::text_display_width(*cluster, method);
  }
  return width;
}

}  // namespace

uint16_t theme_search_draw(ThemeSearch& search, const TuiWindow& window, const TuiStyle& style,
                           tui::TuiWidthMethod method) {
  const std::string_view before = tui::text_input_before_cursor(search.input);
  const std::string_view after = tui::text_input_after_cursor(search.input);
  const uint32_t w = window.width;
  const uint32_t c = std::min<uint32_t>(cluster_count(before), 65535);
  // draw_offset is the number of clusters hidden on the left. It is kept from the previous frame,
  // and the text before the cursor may have become shorter since, so it is first brought back to
  // the cursor at most.
  search.draw_offset = uint16_t(std::min<uint32_t>(search.draw_offset, c));
  if (w > 0) {
    // Scrolls until the text between draw_offset and the cursor is narrower than the window, which
    // leaves a column for the cursor. With w 10 and 12 narrow clusters before the cursor, the
    // offset goes from 0 to 12 - 10 + 1 = 3, and 9 columns remain. A window of width 0 is kept out
    // because width >= 0 would hold until the offset reached 65535.
    for (uint32_t width = width_from(before, search.draw_offset, method); width >= w && search.draw_offset < 65535;
         width = width_from(before, search.draw_offset, method)) {
      search.draw_offset = uint16_t(std::min<uint32_t>(uint32_t(search.draw_offset) + width - w + 1, 65535));
    }
  }
  search.draw_cursor_index = uint16_t(c);
  search.draw_cursor_col = 0;
  auto put = [&](uint32_t col, std::string_view grapheme, uint16_t width) {
    tui::tui_window_write_cell(window, uint16_t(col), 0, TuiCell{.grapheme = grapheme, .width = uint8_t(std::min<uint16_t>(width, 255)), .style = style});
  };
  // These three run on through both walks: the text after the cursor continues at the column where
  // the first walk ended, and is not drawn at all if that one was cut off.
  uint32_t count = 0;
  uint32_t col = 0;
  bool stopped = false;
  // `strict`: before the cursor a cluster may not reach the last column.
  auto walk = [&](std::string_view text, bool strict) {
    ClusterWalk clusters{text};
    while (!stopped) {
      auto cluster = clusters.next();
      if (!cluster) return;
      if (++count <= search.draw_offset) continue;
      const uint16_t cw = tui::text_display_width(*cluster, method);
      // In a window 10 wide, a narrow cluster at column 9 is replaced by the ellipsis if it lies
      // before the cursor, because the cursor would land on column 10, outside the window. After
      // the cursor it may fill column 9.
      if (strict ? col + cw >= w : col + cw > w) {
        if (w > 0) put(w - 1, kEllipsis, 1);
        stopped = true;
        return;
      }
      put(col, *cluster, cw);
      col += cw;
      // The c-th cluster is the last one before the cursor, so the cursor stands where that
      // cluster ends. If it is scrolled out, or c is 0, the column stays 0.
      if (count == c) search.draw_cursor_col = uint16_t(col);
    }
  };
  walk(before, true);
  walk(after, false);
  // Comes after the walks because it replaces the first cluster they drew.
  if (search.draw_offset > 0) put(0, kEllipsis, 1);
  return search.draw_cursor_col;
}

Result<void> theme_browser_draw(ThemeBrowser& browser) {
  config::arena_reset(browser.frame_arena);
  tui::TuiScreen& screen = browser.tui.screen;
  const TuiWindow root = tui::tui_window_root(screen);
  tui::tui_window_fill(root, TuiCell{});
  screen.mouse_shape = tui::TuiMouseShape::default_shape;
  const TuiWindow list = tui::tui_window_child(root, {.x_off = 0, .y_off = 0, .width = kThemeListWidth, .height = screen.height});
  // Has to run before scroll(), which corrects window_top for a selection moved here.
  const std::optional<uint16_t> hovered = take_mouse(browser, list);
  scroll(browser, list.height);
  // An error here or in the preview ends the frame before the mode's window is drawn, with the
  // screen partly filled.
  if (auto r = draw_list(browser, list, hovered); !r) return r;
  if (auto r = theme_preview_draw(browser, root, kThemeListWidth); !r) return r;
  switch (browser.mode) {
    case ThemeBrowserMode::normal:
      screen.cursor_visible = false;
      break;
    case ThemeBrowserMode::help:
      draw_help(browser, root);
      screen.cursor_visible = false;
      break;
    case ThemeBrowserMode::search:
      draw_search_box(browser, root);
      break;
    case ThemeBrowserMode::save:
      draw_save(browser, root);
      break;
  }
  return {};
}

}  // namespace plinket::cli
