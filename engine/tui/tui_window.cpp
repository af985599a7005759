#include "engine/tui/tui_window.h"

#include <algorithm>

namespace plinket::tui {
namespace {

// The child area without a border.
TuiWindow child_area(const TuiWindow& parent, int32_t x_off, int32_t y_off, std::optional<uint16_t> width,
                     std::optional<uint16_t> height) {
  int32_t w = std::max<int32_t>(0, int32_t(parent.width) - x_off);
  int32_t h = std::max<int32_t>(0, int32_t(parent.height) - y_off);
  if (width) w = std::min<int32_t>(w, *width);
  if (height) h = std::min<int32_t>(h, *height);
  TuiWindow child;
  child.screen = parent.screen;
  child.x_off = parent.x_off + x_off;
  child.y_off = parent.y_off + y_off;
  child.parent_x_off = std::min(parent.parent_x_off + x_off, 0);
  child.parent_y_off = std::min(parent.parent_y_off + y_off, 0);
  child.width = uint16_t(std::min<int32_t>(w, UINT16_MAX));
  child.height = uint16_t(std::min<int32_t>(h, UINT16_MAX));
  return child;
}

TuiBorderLocations border_sides(const TuiBorderOptions& border) {
  using W = TuiBorderOptions::Where;
  switch (border.where) {
    case W::none:
      return {};
    case W::all:
      return {true, true, true, true};
    case W::top:
      return {.top = true};
    case W::right:
      return {.right = true};
    case W::bottom:
      return {.bottom = true};
    case W::left:
      return {.left = true};
    case W::other:
      return border.other;
  }
  return {};
}

void draw_border(const TuiWindow& box, const TuiBorderOptions& border, TuiBorderLocations sides) {
  if (box.width == 0 || box.height == 0) return;
  enum Glyph { top_left, horizontal, top_right, vertical, bottom_right, bottom_left };
  auto cell = [&](Glyph glyph) {
    TuiCell c;
    c.grapheme = border.glyphs.glyphs[glyph];
    c.style = border.style;
    return c;
  };
  const uint16_t right = box.width - 1;
  const uint16_t bottom = box.height - 1;
  for (uint16_t col = 0; sides.top && col < box.width; col++) tui_window_write_cell(box, col, 0, cell(horizontal));
  for (uint16_t col = 0; sides.bottom && col < box.width; col++) {
    tui_window_write_cell(box, col, bottom, cell(horizontal));
  }
  for (uint16_t row = 0; sides.left && row < box.height; row++) tui_window_write_cell(box, 0, row, cell(vertical));
  for (uint16_t row = 0; sides.right && row < box.height; row++) {
    tui_window_write_cell(box, right, row, cell(vertical));
  }
  if (sides.top && sides.left) tui_window_write_cell(box, 0, 0, cell(top_left));
  if (sides.top && sides.right) tui_window_write_cell(box, right, 0, cell(top_right));
  if (sides.bottom && sides.left) tui_window_write_cell(box, 0, bottom, cell(bottom_left));
  if (sides.bottom && sides.right) tui_window_write_cell(box, right, bottom, cell(bottom_right));
}

uint16_t sub_floor(uint16_t a, uint16_t b) { return a > b ? uint16_t(a - b) : 0; }

}  // namespace

TuiWindow tui_window_root(TuiScreen& screen) {
  TuiWindow root;
  root.screen = &screen;
  root.width = screen.width;
  root.height = screen.height;
  return root;
}

void tui_window_write_cell(const TuiWindow& w, uint16_t col, uint16_t row, const TuiCell& cell) {
  if (col >= w.width || row >= w.height) return;
  const int32_t x = w.x_off + col;
  const int32_t y = w.y_off + row;
  if (x < 0 || y < 0 || w.parent_x_off + col < 0 || w.parent_y_off + row < 0) return;
  if (x > UINT16_MAX || y > UINT16_MAX) return;
  tui_screen_write_cell(*w.screen, uint16_t(x), uint16_t(y), cell);
}

void tui_window_fill(const TuiWindow& w, const TuiCell& cell) {
  TuiScreen& screen = *w.screen;
  if (w.x_off + int32_t(w.width) < 0 || w.y_off + int32_t(w.height) < 0 || w.x_off > screen.width ||
      w.y_off > screen.height) {
    return;
  }
  const int32_t row_begin = std::max(w.y_off, 0);
  const int32_t row_end = std::min<int32_t>(w.y_off + w.height, screen.height);
  const int32_t col_begin = std::max(w.x_off, 0);
  const int32_t col_end = std::min<int32_t>(w.x_off + w.width, screen.width);
  if (row_begin >= row_end || col_begin >= col_end) return;
  if (w.x_off == 0 && w.width == screen.width) {
    auto run = screen.cells.subspan(size_t(row_begin) * screen.width, size_t(row_end - row_begin) * screen.width);
    std::fill(run.begin(), run.end(), cell);
    return;
  }
  for (int32_t row = row_begin; row < row_end; row++) {
    auto line = screen.cells.subspan(size_t(row) * screen.width + size_t(col_begin), size_t(col_end - col_begin));
    std::fill(line.begin(), line.end(), cell);
  }
}

TuiWindow tui_window_child(const TuiWindow& parent, const TuiChildOptions& options) {
  const TuiWindow box = child_area(parent, options.x_off, options.y_off, options.width, options.height);
  if (options.border.where == TuiBorderOptions::Where::none) return box;
  const TuiBorderLocations sides = border_sides(options.border);
  draw_border(box, options.border, sides);
  const uint16_t inner_width = sub_floor(sub_floor(box.width, sides.left), sides.right);
  const uint16_t inner_height = sub_floor(sub_floor(box.height, sides.top), sides.bottom);
  return child_area(box, sides.left ? 1 : 0, sides.top ? 1 : 0, inner_width, inner_height);
}

}  // namespace plinket::tui
