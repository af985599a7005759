/*
 * Copies text out of a surface's terminal for the host and works out where that text sits on
 * screen. A C entry point takes the surface's mutex, then a reader turns a point range or the
 * stored selection into the input of surface_read_text_range, which makes the text first and the
 * position second. The text is the host's until plinket_surface_free_text returns it to the same
 * global allocator. Positions are measured against the viewport, while the text may reach beyond
 * it.
 */
#include "engine/runtime/surface_read_text.h"

#include <cstddef>
#include <optional>

#include "engine/base/futex.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/selection_string.h"
#include "engine/runtime/surface_point.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

// The host shares these records through the C interface, so a changed field must stop the build
// here instead of shifting what the host reads. The result leaves eight bytes for the text
// pointer.
static_assert(sizeof(plinket_point_s) == 16);
static_assert(offsetof(plinket_text_range_s, end) == 16 && offsetof(plinket_text_range_s, rectangle) == 32);
static_assert(offsetof(plinket_text_result_s, offset_start) == 16 &&
              offsetof(plinket_text_result_s, text) == 24 &&
              offsetof(plinket_text_result_s, text_length) == 32 && sizeof(plinket_text_result_s) == 40);

using terminal::Pin;
using terminal::Point;
using terminal::PointTag;

namespace {

// A viewport cell as row and column.
struct ViewportCell {
  uint32_t row = 0;
  uint32_t x = 0;

  bool after(ViewportCell other) const { return row > other.row || (row == other.row && x > other.x); }
};

// The defaults are the answer for a selection with no cell in the viewport: position -1, -1 and
// zero offsets.
struct TextPosition {
  double top_left_x = -1.0;
  double top_left_y = -1.0;
  uint32_t offset_start = 0;
  uint32_t offset_length = 0;
};

// Where the selection's first cell is on screen and which viewport cells it
// covers, clipped to the viewport.
TextPosition text_position(const terminal::Screen& screen, const terminal::Selection& selection,
                           const TextReadGeometry& geometry) {
  const terminal::PageList& list = screen.pages;
  Pin top = terminal::page_list_get_top_left(list, PointTag::viewport);
  Pin bottom = terminal::pin_down_overflow(top, list.rows == 0 ? 0 : list.rows - 1u).pin;
  uint16_t bottom_cols = terminal::page_node_cols(*bottom.node);
  bottom.x = bottom_cols == 0 ? 0 : bottom_cols - 1;
  // Viewport points of pins at or below the viewport's top; none above it.
  auto viewport_cell = [&](Pin pin) -> std::optional<ViewportCell> {
    std::optional<Point> point = terminal::page_list_point_from_pin(list, PointTag::viewport, pin);
    if (!point) return std::nullopt;
    return ViewportCell{point->y, point->x};
  };
  ViewportCell last = viewport_cell(bottom).value_or(ViewportCell{});
  // The selection's ends may come in either order, so its corners are asked for instead.
  std::optional<ViewportCell> first = viewport_cell(terminal::selection_top_left(selection, screen));
  std::optional<ViewportCell> end = viewport_cell(terminal::selection_bottom_right(selection, screen));
  // No end cell means the selection finishes above the viewport; a first cell past the last means
  // it begins below. A missing first cell alone only means it starts higher up, and cell 0, 0
  // stands in.
  if (!end || (first && first->after(last))) return {};
  ViewportCell start = first.value_or(ViewportCell{});
  // In a 10 x 3 viewport an end on row 4 becomes row 2, column 9; with a start offset of 11 the
  // length is then 29 - 11 = 18.
  if (end->row > last.row) *end = ViewportCell{last.row, list.cols == 0 ? 0 : list.cols - 1u};

  const SurfaceSize& size = geometry.size;
  uint32_t x_pixels = size.cell_width * start.x + size.padding_left;
  // This is the baseline of the first cell, not its top: the cell's bottom edge less the baseline.
  // Row 1 with height 20, baseline 4 and top padding 3 gives 40 - 4 + 3 = 39, or 19.5 at content
  // scale 2.
  uint32_t y_pixels = size.cell_height * (start.row + 1) - geometry.cell_baseline + size.padding_top;
  // Offsets count viewport cells row by row, not bytes of the text. The length is the distance to
  // the last cell: cells 12 and 13 give start 12, length 1.
  uint32_t offset_start = start.row * list.cols + start.x;
  return TextPosition{
      .top_left_x = x_pixels / static_cast<double>(geometry.content_scale_x),
      .top_left_y = y_pixels / static_cast<double>(geometry.content_scale_y),
      .offset_start = offset_start,
      .offset_length = end->row * list.cols + end->x - offset_start,
  };
}

}  // namespace

bool surface_read_text_range(terminal::Screen& screen, const terminal::Selection& selection,
                             const TextReadGeometry& geometry, const Allocator& allocator,
                             plinket_text_result_s& result) {
  Result<SelectionText> text = selection_string(screen, allocator, {.selection = selection, .trim = false});
  if (!text) {
    log_warn("embedded_window", "error reading text err={}", text.error());
    return false;
  }
  TextPosition position = text_position(screen, selection, geometry);
  result.top_left_x = position.top_left_x;
  result.top_left_y = position.top_left_y;
  result.offset_start = position.offset_start;
  result.offset_length = position.offset_length;
  result.text = text->text;
  result.text_length = text->length;
  return true;
}

bool surface_read_text(terminal::Terminal& terminal, const plinket_text_range_s& range,
                       const TextReadGeometry& geometry, const Allocator& allocator,
                       plinket_text_result_s& result) {
  terminal::Screen& screen = *terminal.active;
  std::optional<Pin> start = surface_point_to_pin(range.start, screen);
  if (!start) return false;
  std::optional<Pin> end = surface_point_to_pin(range.end, screen);
  if (!end) return false;
  return surface_read_text_range(screen, terminal::selection_untracked(*start, *end, range.rectangle),
                                 geometry, allocator, result);
}

bool surface_read_text_selection(terminal::Terminal& terminal, const TextReadGeometry& geometry,
                                 const Allocator& allocator, plinket_text_result_s& result) {
  terminal::Screen& screen = *terminal.active;
  if (!screen.selection) return false;
  return surface_read_text_range(screen, *screen.selection, geometry, allocator, result);
}

bool surface_read_text_has_selection(const terminal::Terminal& terminal) {
  return terminal.active->selection.has_value();
}

void surface_read_text_free(plinket_text_result_s& result, const Allocator& allocator) {
  if (result.text == nullptr) return;
  // The allocation holds a terminating NUL that text_length leaves out, hence the + 1. The host
  // must hand back text and text_length unchanged, since the size is rebuilt from them.
  allocator.free(const_cast<char*>(result.text), result.text_length + 1, 1);
}

}  // namespace plinket::runtime

namespace {

using plinket::runtime::Surface;

// The initializer is positional, so its order has to follow the fields of TextReadGeometry.
plinket::runtime::TextReadGeometry surface_text_geometry(const Surface& surface) {
  return {surface.size, surface.font_metrics.cell_baseline, surface.content_scale.x, surface.content_scale.y};
}

// Runs `read` on the surface's terminal with the terminal mutex held.
template <typename Read>
auto surface_with_terminal(plinket_surface_t handle, Read read) {
  Surface& surface = *plinket::runtime::surface_from_handle(handle);
  plinket::futex_mutex_lock(&surface.mutex);
  // The answer is kept in a local so that the unlock comes after the read and before the return;
  // `read` has to return normally.
  auto answer = read(surface);
  plinket::futex_mutex_unlock(&surface.mutex);
  return answer;
}

}  // namespace

extern "C" bool plinket_surface_read_text(plinket_surface_t handle, const plinket_text_range_s* range,
                                          plinket_text_result_s* result) {
  return surface_with_terminal(handle, [&](Surface& surface) {
    return plinket::runtime::surface_read_text(*surface.terminal, *range, surface_text_geometry(surface),
                                               plinket::global_state().allocator, *result);
  });
}

extern "C" bool plinket_surface_read_selection(plinket_surface_t handle, plinket_text_result_s* result) {
  return surface_with_terminal(handle, [&](Surface& surface) {
    return plinket::runtime::surface_read_text_selection(*surface.terminal, surface_text_geometry(surface),
                                                         plinket::global_state().allocator, *result);
  });
}

extern "C" bool plinket_surface_has_selection(plinket_surface_t handle) {
  return surface_with_terminal(
      handle, [](Surface& surface) { return plinket::runtime::surface_read_text_has_selection(*surface.terminal); });
}

// The handle is unused: the text is separate from the terminal's storage, so releasing it needs
// neither the surface nor its mutex.
extern "C" void plinket_surface_free_text(plinket_surface_t, plinket_text_result_s* result) {
  plinket::runtime::surface_read_text_free(*result, plinket::global_state().allocator);
}
