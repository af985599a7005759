// Windows: rectangular views into a TuiScreen through which all drawing
// goes. A window clips every cell it writes, can be filled, can make a child
// window (optionally framed by a border), and prints styled text segments
// with one of three wrapping rules, returning where it stopped so callers
// can lay out or size text before drawing it. Windows are plain values and
// nothing here allocates: cells point into the caller's text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/tui/tui_screen.h"

namespace plinket::tui {

// Offsets hold every value from -65536 to 65535. `parent_x_off` and
// `parent_y_off` (always <= 0) say how far the window reaches left of or
// above the visible area of its ancestors.
struct TuiWindow {
  TuiScreen* screen = nullptr;
  int32_t x_off = 0;
  int32_t y_off = 0;
  int32_t parent_x_off = 0;
  int32_t parent_y_off = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

TuiWindow tui_window_root(TuiScreen& screen);

// Six one-cell strings: top-left, horizontal, top-right, vertical,
// bottom-right, bottom-left.
struct TuiBorderGlyphs {
  std::string_view glyphs[6];
};
inline constexpr TuiBorderGlyphs kTuiBorderSingleRounded{{"╭", "─", "╮", "│", "╯", "╰"}};
inline constexpr TuiBorderGlyphs kTuiBorderSingleSquare{{"┌", "─", "┐", "│", "┘", "└"}};

struct TuiBorderLocations {
  bool top = false;
  bool right = false;
  bool bottom = false;
  bool left = false;
};

struct TuiBorderOptions {
  enum class Where : uint8_t { none, all, top, right, bottom, left, other };
  TuiStyle style;
  Where where = Where::none;
  TuiBorderLocations other;  // the sides when `where` is `other`
  TuiBorderGlyphs glyphs = kTuiBorderSingleRounded;
};

struct TuiChildOptions {
  int32_t x_off = 0;
  int32_t y_off = 0;
  std::optional<uint16_t> width;  // including the border
  std::optional<uint16_t> height;
  TuiBorderOptions border;
};

// Cells written from a segment borrow its text and link: they must outlive
// the next render.
struct TuiSegment {
  std::string_view text;
  TuiStyle style;
  TuiHyperlink link;
};

struct TuiPrintOptions {
  enum class Wrap : uint8_t { grapheme = 0, word = 1, none = 2 };
  uint16_t row_offset = 0;
  uint16_t col_offset = 0;
  Wrap wrap = Wrap::grapheme;
  bool commit = true;  // false: only compute the result
};

struct TuiPrintResult {
  uint16_t col = 0;
  uint16_t row = 0;
  bool overflow = false;
  friend bool operator==(const TuiPrintResult&, const TuiPrintResult&) = default;
};

void tui_window_write_cell(const TuiWindow& window, uint16_t col, uint16_t row, const TuiCell& cell);
// Every cell of the window that lies on the screen.
void tui_window_fill(const TuiWindow& window, const TuiCell& cell);
// Draws the border, if any, and returns the area inside it.
TuiWindow tui_window_child(const TuiWindow& parent, const TuiChildOptions& options);
TuiPrintResult tui_window_print(const TuiWindow& window, std::span<const TuiSegment> segments,
                                const TuiPrintOptions& options);

}  // namespace plinket::tui
