/*
 * Turns the recorded press and the current pointer position into a selection.
 * surface_drag_selection rejects a press that no longer applies, updates the mouse state, then
 * passes the work on by granularity: drag_cells weighs where inside their cells the two points
 * lie, and drag_units joins the word, line or output block at each end. The helpers only read the
 * mouse state and return nothing when no cell or unit is covered.
 */
#include "engine/runtime/surface_drag.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/select_line.h"
#include "engine/runtime/selection_output.h"
#include "engine/runtime/selection_word.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

using terminal::Pin;
using terminal::Selection;

// The cell before pin in reading order. At column 0 it goes to the last column of the row above,
// if need be in an earlier node, skipping nodes without rows; with no earlier cell it yields none.
std::optional<Pin> pin_left_wrap(Pin pin) {
  if (pin.x > 0) return Pin{pin.node, pin.y, static_cast<uint16_t>(pin.x - 1)};
  if (pin.y > 0) {
    return Pin{pin.node, static_cast<uint16_t>(pin.y - 1),
               static_cast<uint16_t>(page_node_cols(*pin.node) - 1)};
  }
  for (terminal::PageNode* prev = pin.node->prev; prev != nullptr; prev = prev->prev) {
    const uint16_t rows = terminal::page_node_rows(*prev);
    if (rows > 0)
      return Pin{prev, static_cast<uint16_t>(rows - 1), static_cast<uint16_t>(page_node_cols(*prev) - 1)};
  }
  return std::nullopt;
}

// One cell left or right: a rectangle stays in its row, otherwise the walk
// wraps between rows and stays put at either end of the screen.
Pin neighbour(Pin pin, bool left, bool rectangle) {
  if (rectangle) {
    const uint16_t last = static_cast<uint16_t>(terminal::page_node_cols(*pin.node) - 1);
    if (left) return Pin{pin.node, pin.y, static_cast<uint16_t>(pin.x > 0 ? pin.x - 1 : 0)};
    return Pin{pin.node, pin.y, std::min<uint16_t>(static_cast<uint16_t>(pin.x + 1), last)};
  }
  std::optional<Pin> next = left ? pin_left_wrap(pin) : terminal::pin_right_wrap(pin);
  return next.value_or(pin);
}

// Converting a double outside the uint32_t range is undefined, so the value is clamped first; the
// negated comparison also sends NaN to 0.
uint32_t pixel(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(value);
}

// Pixel offset inside the cell under x, with points beyond the grid pulled to its edge. For 20
// columns of 10 pixels the last pixel is 199, so a pointer far to the right has offset 9 and one
// in the left padding has 0. The cell width must not be 0.
uint32_t cell_fraction(double x, const DragInput& input) {
  const uint64_t max_x = uint64_t{input.columns} * input.cell_width - 1;
  const uint32_t px = pixel(x);
  const uint64_t inside = px > input.left_padding ? px - input.left_padding : 0;
  return static_cast<uint32_t>(std::min(max_x, inside) % input.cell_width);
}

std::optional<Selection> drag_cells(const SurfaceMouse& mouse, const terminal::Terminal& terminal, Pin click,
                                    const DragInput& input) {
  if (input.cell_width == 0) return std::nullopt;
  const Pin drag = input.pin;
  const uint32_t click_fraction = cell_fraction(mouse.left_click_x, input);
  const uint32_t drag_fraction = cell_fraction(input.x, input);
  const uint32_t threshold = static_cast<uint32_t>(std::round(input.cell_width * 0.6));
  const bool rectangle = input.rectangle;
  const bool same = click == drag;
  bool backwards = false;
  if (same) {
    backwards = drag_fraction < click_fraction;
  } else if (rectangle) {
    // A rectangle's direction depends on columns alone, so dragging up or down does not make it
    // backwards.
    backwards = drag.x < click.x || (drag.x == click.x && drag_fraction < click_fraction);
  } else {
    backwards = surface_mouse_pin_before(terminal, drag, click);
  }
  // Going forwards, the press cell counts when pressed short of the threshold and the pointer cell
  // once the pointer has reached it; going backwards both tests flip. An end that does not count
  // moves one cell towards the other. With cells 10 pixels wide the threshold is 6, so a press in
  // column 5 at offset 8 dragged to column 8 at offset 3 selects columns 6 to 7.
  const bool click_in = backwards ? click_fraction >= threshold : click_fraction < threshold;
  const bool drag_in = backwards ? drag_fraction < threshold : drag_fraction >= threshold;
  const Pin start = click_in ? click : neighbour(click, backwards, rectangle);
  const Pin end = drag_in ? drag : neighbour(drag, !backwards, rectangle);
  if (same && !click_in) return std::nullopt;
  if (rectangle && drag.x == click.x && !click_in) return std::nullopt;
  // Once excluded ends have moved, they may have passed each other. From column 5 at offset 8 to
  // column 6 at offset 3, the start would be 6 and the end 5, so nothing is selected.
  if (!click_in && (rectangle ? end.x == click.x : end == click)) return std::nullopt;
  if (!drag_in && (rectangle ? start.x == drag.x : start == drag)) return std::nullopt;
  return terminal::selection_untracked(start, end, rectangle);
}

std::optional<Selection> line_at(Pin pin) {
  std::optional<Selection> line =
      select_line({.pin = pin, .whitespace = kMouseLineWhitespace, .semantic = true});
  if (line) return line;
  return select_line({.pin = pin, .semantic = true});
}

// From the start of the earlier unit to the end of the later one.
Selection span_units(const Selection& earlier, const Selection& later) {
  // Callers pass the units in reading order; the helpers then pick the outer end of each,
  // whichever way it runs.
  return terminal::selection_untracked(terminal::selection_start(earlier), terminal::selection_end(later),
                                       false);
}

std::optional<Selection> drag_units(const SurfaceMouse& mouse, const terminal::Terminal& terminal, Pin click,
                                    const DragInput& input) {
  const Pin drag = input.pin;
  const bool drag_before = surface_mouse_pin_before(terminal, drag, click);
  switch (mouse.granularity) {
    case ClickGranularity::word: {
      // Each end searches towards the other, so a pointer on empty cells after a line takes the
      // last word before them.
      std::optional<Selection> wa = word_towards(terminal, click, drag, input.word_boundary);
      std::optional<Selection> wb = word_towards(terminal, drag, click, input.word_boundary);
      if (!wa || !wb) return std::nullopt;
      return drag_before ? span_units(*wb, *wa) : span_units(*wa, *wb);
    }
    case ClickGranularity::line: {
      std::optional<Selection> la = line_at(click);
      std::optional<Selection> lb = line_at(drag);
      if (!la || !lb) return std::nullopt;
      return drag_before ? span_units(*lb, *la) : span_units(*la, *lb);
    }
    case ClickGranularity::output: {
      std::optional<Selection> oa = selection_output_at(*terminal.active, click);
      if (!oa) return std::nullopt;
      std::optional<Selection> ob = selection_output_at(*terminal.active, drag);
      // The press has to be on output, but a pointer that leaves the output keeps the block of the
      // press.
      if (!ob) return oa;
      return drag_before ? span_units(*ob, *oa) : span_units(*oa, *ob);
    }
    case ClickGranularity::cell:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Selection> word_towards(const terminal::Terminal& terminal, Pin a, Pin b,
                                      std::span<const uint32_t> word_boundary) {
  const bool forwards = !surface_mouse_pin_before(terminal, b, a);
  std::optional<Pin> cell = a;
  while (cell) {
    if (std::optional<Selection> word = selection_word_at(*cell, word_boundary)) return word;
    // Tested after the lookup so that b itself is tried; when a equals b, one cell is checked.
    if (*cell == b) break;
    cell = forwards ? terminal::pin_right_wrap(*cell) : pin_left_wrap(*cell);
  }
  return std::nullopt;
}

std::optional<Selection> surface_drag_selection(SurfaceMouse& mouse, const terminal::Terminal& terminal,
                                                const DragInput& input) {
  if (mouse.left_click_count == 0 || !surface_mouse_click_valid(mouse, terminal)) return std::nullopt;
  const Pin click = *mouse.left_click_pin;
  // This function never clears the flag, so moved stays true when the pointer returns to the press
  // cell.
  if (!(input.pin == click)) mouse.moved = true;
  // With a height of 200, y of 1 gives up, 199 gives none and 199.5 gives down. The height becomes
  // a double before 1 is subtracted, so a height of 0 cannot wrap.
  if (input.y <= 1) {
    mouse.drag_direction = DragDirection::up;
  } else if (input.y > static_cast<double>(input.screen_height) - 1) {
    mouse.drag_direction = DragDirection::down;
  } else {
    mouse.drag_direction = DragDirection::none;
  }
  if (mouse.granularity != ClickGranularity::cell) return drag_units(mouse, terminal, click, input);
  std::optional<Selection> cells = drag_cells(mouse, terminal, click, input);
  // Crossing the threshold inside the press cell counts as movement too.
  if (cells) mouse.moved = true;
  return cells;
}

}  // namespace plinket::runtime
