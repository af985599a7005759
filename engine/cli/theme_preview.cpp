/*
 * Paints the preview pane from top to bottom for one frame. theme_preview_draw loads the selected
 * theme into browser.preview, puts its foreground and background in a Pane and hands that to the
 * section painters. Each section starts at a row y set by the ones above: 4 header rows, a block
 * of problems if there are any, 6 palette rows, 28 sample rows, then filler to the bottom. Joined
 * texts and the file address live in browser.frame_arena and the colours in browser.preview, so
 * both must stay alive while the pane is drawn.
 */
#include "engine/cli/theme_preview.h"

#include <algorithm>
#include <cstring>

#include "engine/cli/theme_preview_sample.h"
#include "engine/configuration/record/config.h"

namespace plinket::cli {

namespace {

using tui::TuiCell;
using tui::TuiColor;
using tui::TuiPrintOptions;
using tui::TuiSegment;
using tui::TuiStyle;
using tui::TuiWindow;

constexpr TuiColor kAlertRed = tui::tui_color_rgb(255, 0, 0);
constexpr std::string_view kRuleGlyph = "─";
// Three columns per label, entry i at 3i.
constexpr std::string_view kDecimalLabels = "  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15";
constexpr std::string_view kHexLabels = " 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f";
// Four columns per number, line i at 4i: i = 9 takes columns 36 to 39, "  10". There are 21
// numbers, one for each line of the sample program, so the two must grow together.
constexpr std::string_view kGutterNumbers = "   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19  20  21";

TuiColor rgb(config::Rgb color) { return tui::tui_color_rgb(color.r, color.g, color.b); }

// '%', '?' and '#' are left out because in an address they start an escape, a query or a fragment.
// Bytes from 0x80 up fail as well, so a UTF-8 letter is escaped byte by byte.
bool is_path_byte(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/").find(char(c)) != std::string_view::npos;
}

// Width 68 and length 4 give 34 - 2 = 32. The subtraction is signed, so a text longer than the
// pane goes below zero and is clamped to column 0 instead of wrapping to a huge column.
uint16_t centred(uint16_t width, size_t length) {
  const int64_t col = int64_t(width / 2) - int64_t(length / 2);
  return uint16_t(std::clamp<int64_t>(col, 0, UINT16_MAX));
}

// Keeps row sums from wrapping round to the top: 65530 + 28 becomes 65535, a row at which
// draw_filler returns at once.
uint16_t clamp16(int64_t value) { return uint16_t(std::clamp<int64_t>(value, 0, UINT16_MAX)); }

void print(const TuiWindow& window, std::span<const TuiSegment> segments, uint16_t row, uint16_t col,
           TuiPrintOptions::Wrap wrap = TuiPrintOptions::Wrap::grapheme) {
  tui::tui_window_print(window, segments, {.row_offset = row, .col_offset = col, .wrap = wrap});
}

void print_one(const TuiWindow& window, const TuiSegment& segment, uint16_t row, uint16_t col,
               TuiPrintOptions::Wrap wrap = TuiPrintOptions::Wrap::grapheme) {
  print(window, std::span(&segment, 1), row, col, wrap);
}

// Blanking first gives the cells that no text reaches the section's background and removes what an
// earlier draw left there. Rows and columns printed into the child count from its own corner.
TuiWindow filled_child(const TuiWindow& root, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const TuiStyle& style) {
  const TuiWindow child = tui::tui_window_child(root, {.x_off = x, .y_off = y, .width = width, .height = height});
  tui::tui_window_fill(child, TuiCell{.grapheme = " ", .width = 1, .style = style});
  return child;
}

// Measures the parts first, then copies them into one arena block. The view has no terminating
// zero and lasts as long as that block does.
Result<std::string_view> frame_text(ThemeBrowser& browser, std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  char* bytes = static_cast<char*>(config::arena_allocator(browser.frame_arena).alloc(std::max<size_t>(size, 1), 1));
  if (bytes == nullptr) return fail(Error::OutOfMemory);
  size_t at = 0;
  for (std::string_view part : parts) {
    std::memcpy(bytes + at, part.data(), part.size());
    at += part.size();
  }
  return std::string_view(bytes, size);
}

// What one frame of the pane needs: where it is and the theme's colours.
struct Pane {
  const TuiWindow& root;
  uint16_t x;
  uint16_t width;
  uint16_t height;
  const config::Config& theme;
  TuiStyle colors;  // the theme's foreground on its background

  // Changes the foreground alone, so coloured pieces still sit on the theme's background.
  TuiStyle palette(uint8_t index) const {
    TuiStyle style = colors;
    style.fg = rgb(theme.palette.colors[index]);
    return style;
  }
};

void draw_no_theme(ThemeBrowser& browser, const TuiWindow& root) {
  const TuiStyle pane = theme_pane_style(browser);
  const TuiWindow all = filled_child(root, 0, 0, root.width, root.height, pane);
  // Height 20 gives row 9. For heights 0 and 1 the half is already 0, and taking 1 away would wrap
  // to 65535.
  const uint16_t row = root.height / 2 == 0 ? 0 : uint16_t(root.height / 2 - 1);
  print_one(all, {"No theme found!", pane, {}}, row, clamp16(int64_t(root.width / 2) - 7));
}

// Three lines round the middle row: height 20 puts them on rows 9, 10 and 11. The theme's colours
// are not known when its file fails to load, so the browser's own pane style is used, with red
// text.
Result<void> draw_load_failure(ThemeBrowser& browser, const Pane& pane, const ThemeListEntry& entry, Error error,
                               std::string_view uri) {
  TuiStyle alert = theme_pane_style(browser);
  const TuiWindow window = filled_child(pane.root, pane.x, 0, pane.width, pane.height, alert);
  alert.fg = kAlertRed;
  auto first = frame_text(browser, {"Unable to open ", entry.name, " from:"});
  if (!first) return fail(first.error());
  auto last = frame_text(browser, {"error.", error_name(error)});
  if (!last) return fail(last.error());
  const uint16_t middle = pane.height / 2;
  print_one(window, {*first, alert, {}}, middle == 0 ? 0 : uint16_t(middle - 1), centred(pane.width, first->size()));
  print_one(window, {entry.path, alert, {uri, {}}}, middle, centred(pane.width, entry.path.size()));
  print_one(window, {*last, alert, {}}, uint16_t(middle + 1), centred(pane.width, last->size()));
  return {};
}

// Name and path take rows 1 and 2 of the four; rows 0 and 3 are margins. The path is printed
// without wrapping, so a long one does not run on into the row below.
void draw_header(const Pane& pane, const ThemeListEntry& entry, std::string_view uri) {
  const TuiWindow header = filled_child(pane.root, pane.x, 0, pane.width, 4, pane.colors);
  TuiStyle name_style = pane.colors;
  name_style.bold = true;
  name_style.italic = true;
  print_one(header, {entry.name, name_style, {uri, {}}}, 1, centred(pane.width, entry.name.size()));
  print_one(header, {entry.path, pane.colors, {uri, {}}}, 2, centred(pane.width, entry.path.size()),
            TuiPrintOptions::Wrap::none);
}

// Returns the row where the palette starts. Without messages that is y itself; otherwise it adds
// the heading, the blank row after it and one row per message, so y = 4 with two messages gives 8.
uint16_t draw_problems(ThemeBrowser& browser, const Pane& pane, uint16_t y) {
  const auto& messages = pane.theme._diagnostics.messages;
  if (messages.count == 0) return y;
  TuiStyle alert = theme_pane_style(browser);
  alert.fg = kAlertRed;
  const TuiWindow window = tui::tui_window_child(
      pane.root, {.x_off = pane.x, .y_off = y, .width = pane.width, .height = clamp16(int64_t(messages.count) + 2)});
  print_one(window, {"Problems were encountered trying to load the theme:", alert, {}}, 0,
            clamp16(int64_t(pane.width / 2) - 25));
  // The second condition keeps i + 2 within uint16_t, so the cast cannot wrap back to the
  // heading's row.
  for (size_t i = 0; i < messages.count && i + 2 <= UINT16_MAX; ++i) {
    print_one(window, {messages[i], alert, {}}, uint16_t(i + 2), 2);
  }
  return clamp16(int64_t(y) + int64_t(messages.count) + 2);
}

void draw_palette(ThemeBrowser& browser, const Pane& pane, uint16_t y) {
  const TuiWindow window = filled_child(pane.root, pane.x, y, pane.width, 6, pane.colors);
  const std::string_view labels = browser.hex_palette ? kHexLabels : kDecimalLabels;
  // Two bands of eight entries, each band two swatch rows and a blank one. Entry 12 goes to row 12
  // / 8 * 3 = 3 and column 12 % 8 * 8 = 32, with its swatch at column 36.
  for (uint8_t i = 0; i < 16; ++i) {
    const uint16_t row = uint16_t(i / 8 * 3);
    const uint16_t col = uint16_t(i % 8 * 8);
    print_one(window, {labels.substr(size_t(i) * 3, 3), pane.colors, {}}, row, col);
    const TuiSegment swatch{"████", pane.palette(i), {}};
    print_one(window, swatch, row, uint16_t(col + 4));
    print_one(window, swatch, uint16_t(row + 1), uint16_t(col + 4));
  }
}

// "───────┬" and the rule on to the right edge.
void draw_rule(const Pane& pane, const TuiWindow& window, uint16_t row, std::string_view start) {
  const TuiStyle style = pane.palette(238);
  // The start piece is eight columns wide, so from column 2 its junction lands on column 9, in
  // line with the bar of the code lines. The loop goes on at column 10, and a pane of 10 columns
  // or fewer gets no more dashes.
  print_one(window, {start, style, {}}, row, 2);
  for (uint16_t col = 10; col < pane.width; ++col) {
    tui::tui_window_write_cell(window, col, row, TuiCell{.grapheme = kRuleGlyph, .width = 1, .style = style});
  }
}

// Colours are palette entries, so the sample changes with the theme. 't' and 'e' share entry 12;
// 'p' and unlisted letters get the plain colours.
TuiStyle token_style(const Pane& pane, char token_class) {
  switch (token_class) {
    case 'k': return pane.palette(5);
    case 't': return pane.palette(12);
    case 'f': return pane.palette(2);
    case 's': return pane.palette(10);
    case 'e': return pane.palette(12);
    case 'n': return pane.palette(4);
    default: return pane.colors;
  }
}

void draw_code_line(const Pane& pane, const TuiWindow& window, uint16_t row, size_t number,
                    const ThemeSampleLine& line) {
  std::array<TuiSegment, 48> segments;
  size_t count = 0;
  const TuiStyle gutter = pane.palette(238);
  // Starting at column 2, four columns of number and three spaces put the bar on column 9, under
  // the junctions of the rules.
  segments[count++] = {kGutterNumbers.substr(number * 4, 4), gutter, {}};
  segments[count++] = {"   │", gutter, {}};
  if (!line.code.empty()) {
    segments[count++] = {" ", gutter, {}};
    segments[count++] = {line.indent, gutter, {}};
  }
  char token_class = 'p';
  std::string_view code = line.code;
  while (!code.empty() && count < segments.size()) {
    // A marker sets the class and prints nothing; the text up to the next '|' becomes one segment.
    // "fizzbuzz(|n15|p);" gives "fizzbuzz(" plain, "15" in the number colour and ");" plain.
    if (code.front() == '|' && code.size() > 1) {
      token_class = code[1];
      code.remove_prefix(2);
      continue;
    }
    const size_t end = std::min(code.find('|'), code.size());
    segments[count++] = {code.substr(0, end), token_style(pane, token_class), {}};
    code.remove_prefix(end);
  }
  print(window, std::span(segments.data(), count), row, 2);
}

// Needs 20 columns with its indent. In a narrower pane it wraps into row 1, so draw_sample must
// draw the rule after it.
void draw_command(const Pane& pane, const TuiWindow& window) {
  TuiStyle file = pane.palette(6);
  file.ul_style = tui::TuiUnderline::single;
  const TuiSegment command[] = {
      {"→", pane.palette(2), {}}, {" ", pane.colors, {}}, {"bat", pane.palette(4), {}},
      {" ", pane.colors, {}},     {kThemeSampleFileName, file, {}},
  };
  print(window, command, 0, 2);
}

void draw_prompt(const Pane& pane, const TuiWindow& window) {
  const TuiSegment status[] = {
      {"~/src/fizzbuzz ", pane.palette(6), {}}, {"on ", pane.colors, {}},
      {"\ue0a0 main ", pane.palette(4), {}},    {"[+] ", pane.palette(1), {}},
      {"via ", pane.colors, {}},                {"△ v3.25.1 ", pane.palette(3), {}},
      {"via ", pane.colors, {}},                {"🅒 base", pane.palette(4), {}},
  };
  print(window, status, 26, 2);
  const TuiSegment clock[] = {
      {"✦ ", pane.palette(4), {}},
      {"at ", pane.colors, {}},
      {"10:36:15 ", pane.palette(3), {}},
      {"→", pane.palette(2), {}},
  };
  print(window, clock, 27, 2);
}

// Rows: command 0, rule 1, title 2, rule 3, code 4 to 24, rule 25, prompt 26 and 27. Another
// number of code lines would change the later rows here, in draw_prompt and in theme_preview_draw.
void draw_sample(const Pane& pane, uint16_t y) {
  const TuiWindow window = filled_child(pane.root, pane.x, y, pane.width, 28, pane.colors);
  draw_command(pane, window);
  draw_rule(pane, window, 1, "───────┬");
  TuiStyle bold = pane.colors;
  bold.bold = true;
  const TuiSegment title[] = {
      {"       │ ", pane.palette(238), {}},
      {"File: ", pane.colors, {}},
      {kThemeSampleFileName, bold, {}},
  };
  print(window, title, 2, 2);
  draw_rule(pane, window, 3, "───────┼");
  const auto lines = theme_sample_lines();
  for (size_t i = 0; i < lines.size(); ++i) draw_code_line(pane, window, uint16_t(4 + i), i, lines[i]);
  draw_rule(pane, window, 25, "───────┴");
  draw_prompt(pane, window);
}

// The word is compared with its punctuation: "dui" in the last line of the filler is double
// underlined, while "dui." near the start stays plain.
TuiStyle filler_style(const Pane& pane, std::string_view word) {
  TuiStyle style = pane.colors;
  if (word == "Praesent") style.bold = style.italic = true;
  if (word == "consectetur") style.bold = true;
  if (word == "reprehenderit") style.italic = true;
  if (word == "ipsum") style.fg = pane.palette(2).fg;
  if (word == "auctor") style.ul_style = tui::TuiUnderline::single;
  if (word == "dui") style.ul_style = tui::TuiUnderline::double_;
  if (word == "odio") style.ul_style = tui::TuiUnderline::curly;
  if (word == "enim") style.ul_style = tui::TuiUnderline::dotted;
  if (word == "erat") style.ul_style = tui::TuiUnderline::dashed;
  return style;
}

void draw_filler(const Pane& pane, uint16_t y) {
  // Also keeps the subtraction below from wrapping when the sections above have used up the pane.
  if (y >= pane.height) return;
  const uint16_t height = uint16_t(pane.height - y);
  const TuiWindow window = filled_child(pane.root, pane.x, y, pane.width, height, pane.colors);
  const std::string_view text = theme_filler_text();
  size_t at = 0;
  uint32_t row = 1;
  uint32_t col = 2;
  while (row < height) {
    at = text.find_first_not_of(" \n", at);
    if (at == std::string_view::npos) at = 0;  // round again from "Lorem"
    const size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end;
    // At width 68 "Praesent" starts at column 59 and ends within the pane, 59 + 8 = 67; the next
    // word would start at 68 and goes to the next row. A word wider than the pane moves down too,
    // so row grows and the loop ends at any width.
    if (col + word.size() > pane.width) {
      row++;
      col = 2;
    }
    if (row > UINT16_MAX || col > UINT16_MAX) break;
    print_one(window, {word, filler_style(pane, word), {}}, uint16_t(row), uint16_t(col));
    col += uint32_t(word.size()) + 1;
  }
}

}  // namespace

tui::TuiStyle theme_pane_style(const ThemeBrowser& browser) {
  const bool dark = browser.color_scheme == tui::TuiColorScheme::dark;
  TuiStyle style;
  style.fg = dark ? tui::tui_color_rgb(255, 255, 255) : tui::tui_color_rgb(0, 0, 0);
  style.bg = dark ? tui::tui_color_rgb(0, 0, 0) : tui::tui_color_rgb(255, 255, 255);
  return style;
}

Result<std::string_view> theme_file_uri(ThemeBrowser& browser, std::string_view path) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  size_t size = 7;
  for (char c : path) size += is_path_byte(static_cast<unsigned char>(c)) ? 1 : 3;
  char* bytes = static_cast<char*>(config::arena_allocator(browser.frame_arena).alloc(size, 1));
  if (bytes == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(bytes, "file://", 7);
  size_t at = 7;
  for (char c : path) {
    // Unsigned, so that 0xC3 splits into 12 and 3 and is written as "%C3"; a negative char would
    // index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (is_path_byte(byte)) {
      bytes[at++] = c;
      continue;
    }
    bytes[at++] = '%';
    bytes[at++] = kHex[byte >> 4];
    bytes[at++] = kHex[byte & 0xF];
  }
  return std::string_view(bytes, size);
}

Result<void> theme_preview_draw(ThemeBrowser& browser, const TuiWindow& root, uint16_t x) {
  // The config outlives the draw that loaded it and is freed by the next one. The reset prevents a
  // second free when this call returns before storing a new config.
  if (browser.preview) {
    config::config_deinit(*browser.preview);
    browser.preview.reset();
  }
  if (browser.filtered.size == 0) {
    draw_no_theme(browser, root);
    return {};
  }
  // current is a position in filtered, which in turn holds positions in themes. It must be below
  // filtered.size, so the empty list has to be handled first.
  const ThemeListEntry& entry = browser.themes[browser.filtered.view()[browser.current]];
  auto theme = config::config_default(browser.allocator);
  if (!theme) return fail(theme.error());
  // Stored before the steps that can fail, so on an early return the browser still owns the config
  // and the next draw frees it.
  browser.preview = *theme;
  auto uri = theme_file_uri(browser, entry.path);
  if (!uri) return fail(uri.error());
  TuiStyle colors;
  const uint16_t width = root.width > x ? uint16_t(root.width - x) : 0;
  const Pane pane{root, x, width, root.height, *browser.preview, colors};
  if (auto loaded = theme_load_colors(*browser.preview, browser.allocator, entry.path); !loaded) {
    return draw_load_failure(browser, pane, entry, loaded.error(), *uri);
  }
  colors.fg = rgb(browser.preview->foreground);
  colors.bg = rgb(browser.preview->background);
  const Pane themed{root, x, width, root.height, *browser.preview, colors};
  draw_header(themed, entry, *uri);
  // Without problems the palette starts at row 4, the sample at 10 and the filler at 38; each
  // problem message moves them down.
  uint16_t y = draw_problems(browser, themed, 4);
  draw_palette(browser, themed, y);
  y = clamp16(int64_t(y) + 6);
  draw_sample(themed, y);
  y = clamp16(int64_t(y) + 28);
  draw_filler(themed, y);
  return {};
}

}  // namespace plinket::cli
