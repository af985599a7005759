// The terminal UI toolkit's screens: the grid of cells a program draws into
// (`TuiScreen`) and the grid of what was last written to the terminal
// (`TuiLastScreen`), which the renderer compares against so that only
// changed cells are written. Cells borrow their text and link bytes from
// whoever drew them; last-written cells copy theirs into an arena.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/arena.h"
#include "engine/tui/text_width.h"
#include "engine/tui/tui_shared.h"
#include "engine/tui/tui_style.h"

namespace plinket::tui {

// An empty `uri` means no link; `params` is the OSC 8 parameter text.
struct TuiHyperlink {
  std::string_view uri;
  std::string_view params;
};

// A kitty graphics placement of an image the terminal already holds.
struct TuiImagePlacement {
  struct PixelOffset {
    uint16_t x = 0;
    uint16_t y = 0;
  };
  struct ClipRegion {
    std::optional<uint16_t> x, y, width, height;
  };
  struct Size {
    std::optional<uint16_t> rows, cols;
  };
  uint32_t image_id = 0;
  std::optional<int32_t> z_index;
  std::optional<PixelOffset> pixel_offset;
  std::optional<ClipRegion> clip_region;
  std::optional<Size> size;
};

// Kitty text sizing (OSC 66) in 13 bits, lowest first: scale (3), numerator
// (4), denominator (4), vertical alignment (2). The default packs to 137.
struct TuiTextScale {
  uint16_t packed = 137;

  uint8_t scale() const { return packed & 0x7; }
  uint8_t numerator() const { return packed >> 3 & 0xF; }
  uint8_t denominator() const { return packed >> 7 & 0xF; }
  uint8_t vertical_alignment() const { return packed >> 11 & 0x3; }
  bool is_default() const { return packed == 137; }
  friend bool operator==(const TuiTextScale&, const TuiTextScale&) = default;
};

constexpr TuiTextScale tui_text_scale(uint8_t scale, uint8_t numerator, uint8_t denominator, uint8_t alignment) {
  return {uint16_t((scale & 0x7) | (numerator & 0xF) << 3 | (denominator & 0xF) << 7 | (alignment & 0x3) << 11)};
}

// `width` 0 asks the renderers to measure `grapheme` (at least 1 column).
// `is_default` (the design's `default`) marks a cell the inline printer
// leaves out and the renderer counts as equal to any other such cell;
// `wrapped` says the terminal's own line wrap reaches the next row.
struct TuiCell {
  std::string_view grapheme = " ";
  uint8_t width = 1;
  TuiStyle style;
  TuiHyperlink link;
  std::optional<TuiImagePlacement> image;
  TuiTextScale scale;
  bool is_default = false;
  bool wrapped = false;
};

// DECSCUSR parameters.
enum class TuiCursorShape : uint8_t {
  default_shape = 0,
  block_blink = 1,
  block = 2,
  underline_blink = 3,
  underline = 4,
  beam_blink = 5,
  beam = 6,
};

enum class TuiMouseShape : uint8_t {
  default_shape = 0,
  text = 1,
  pointer = 2,
  help = 3,
  progress = 4,
  wait = 5,
  ew_resize = 6,
  ns_resize = 7,
  cell = 8,
};

// The name written in OSC 22.
std::string_view tui_mouse_shape_name(TuiMouseShape shape);

struct TuiCursorPos {
  uint16_t row = 0;
  uint16_t col = 0;
  friend bool operator==(const TuiCursorPos&, const TuiCursorPos&) = default;
};

// Invariant: cells.size() == width * height, row-major. The screen owns
// `cells` and `secondary_cursors` (both from the allocator tui_resize got).
struct TuiScreen {
  std::span<TuiCell> cells;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t width_pix = 0;
  uint16_t height_pix = 0;
  uint16_t cursor_row = 0;
  uint16_t cursor_col = 0;
  bool cursor_visible = false;
  TuiShared<TuiWidthMethod> width_method = TuiWidthMethod::wcwidth;  // the input reader may set it
  TuiCursorShape cursor_shape = TuiCursorShape::default_shape;
  TuiMouseShape mouse_shape = TuiMouseShape::default_shape;
  std::span<TuiCursorPos> secondary_cursors;
};

// A byte list that grows in an arena and keeps its capacity when emptied.
struct TuiByteList {
  char* data = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;

  std::string_view view() const { return {data, size}; }
};

// Empties the list and fills it with `bytes`; OutOfMemory leaves it empty.
Result<void> tui_byte_list_assign(TuiByteList& list, const Allocator& arena, std::string_view bytes);

// One cell as last written; its lists live in the last screen's arena.
// `skipped`: covered by a wider cell to its left when last passed;
// `skip`: covered by scaled text in the render in progress.
struct TuiLastCell {
  TuiByteList grapheme;
  TuiByteList uri;
  TuiByteList uri_id;
  TuiStyle style;
  bool skipped = false;
  bool is_default = false;
  bool skip = false;
};

// Invariant: cells.size() == width * height, same order as the screen's.
// `arena` (itself from the resizing allocator) owns the cells and every list.
struct TuiLastScreen {
  config::Arena* arena = nullptr;
  std::span<TuiLastCell> cells;
  uint16_t width = 0;
  uint16_t height = 0;
  bool cursor_visible = false;
  TuiCursorShape cursor_shape = TuiCursorShape::default_shape;
  TuiMouseShape mouse_shape = TuiMouseShape::default_shape;
};

// Copies the cell (text stays borrowed) when (col, row) is on the screen.
void tui_screen_write_cell(TuiScreen& screen, uint16_t col, uint16_t row, const TuiCell& cell);

// Whether the renderer may leave a cell as the terminal has it: both are
// default, or text, attributes, colours and link match.
bool tui_last_cell_matches(const TuiLastCell& last, const TuiCell& cell);

}  // namespace plinket::tui
