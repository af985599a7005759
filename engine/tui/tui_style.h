// Colours and attributes of one cell of the terminal UI toolkit's screen,
// as the renderers turn them into SGR sequences.
#pragma once

#include <cstdint>

namespace plinket::tui {

// `default_color` is the terminal's default colour (the design's `default`).
struct TuiColor {
  enum class Kind : uint8_t { default_color, index, rgb };
  Kind kind = Kind::default_color;
  uint8_t r = 0;  // the palette index for `index`
  uint8_t g = 0;
  uint8_t b = 0;

  friend bool operator==(const TuiColor& a, const TuiColor& c) {
    if (a.kind != c.kind) return false;
    if (a.kind == Kind::default_color) return true;
    if (a.kind == Kind::index) return a.r == c.r;
    return a.r == c.r && a.g == c.g && a.b == c.b;
  }
};

constexpr TuiColor tui_color_index(uint8_t n) { return {TuiColor::Kind::index, n, 0, 0}; }
constexpr TuiColor tui_color_rgb(uint8_t r, uint8_t g, uint8_t b) { return {TuiColor::Kind::rgb, r, g, b}; }

// `double_` stands for the design's `double`. Values above `dashed` are
// written as dashed.
enum class TuiUnderline : uint8_t { off = 0, single = 1, double_ = 2, curly = 3, dotted = 4, dashed = 5 };

struct TuiStyle {
  TuiColor fg;
  TuiColor bg;
  TuiColor ul;
  TuiUnderline ul_style = TuiUnderline::off;
  bool bold = false;
  bool dim = false;
  bool italic = false;
  bool blink = false;
  bool reverse = false;
  bool invisible = false;
  bool strikethrough = false;

  friend bool operator==(const TuiStyle&, const TuiStyle&) = default;
};

}  // namespace plinket::tui
