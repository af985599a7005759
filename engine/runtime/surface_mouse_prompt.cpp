/*
 * Moves a shell's cursor to a clicked cell by queuing input for the program, either one click
 * report or a run of arrow keys; the screen's own cursor is not written here. A click passes a
 * chain of conditions, then the prompt's start is searched upward from the cursor and clicks
 * before it are refused. The prompt's click mode then picks the path. For arrows, one direction is
 * chosen and the cells between cursor and target are walked one at a time, across wrapped rows and
 * page nodes.
 */
#include "engine/runtime/surface_mouse_prompt.h"

#include <array>

#include "engine/base/byte_writer.h"
#include "engine/base/log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_report.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

using terminal::Pin;
using terminal::PromptClick;

constexpr uint8_t kInput = 1;

const terminal::Row& pin_row(Pin pin) {
  return terminal::page_row(terminal::page_node_page(*pin.node), pin.y);
}

bool is_input(Pin pin) {
  return terminal::page_cell(terminal::page_node_page(*pin.node), pin.y, pin.x).semantic_content == kInput;
}

bool same_row(Pin a, Pin b) { return a.node == b.node && a.y == b.y; }

// The pin comes back at column 0, and nodes without rows are stepped over. count_left then moves
// it to the last column of the node it landed in, not of the node it left.
std::optional<Pin> row_above(Pin pin) {
  if (pin.y > 0) return Pin{pin.node, static_cast<uint16_t>(pin.y - 1), 0};
  for (terminal::PageNode* prev = pin.node->prev; prev != nullptr; prev = prev->prev) {
    if (terminal::page_node_rows(*prev) > 0)
      return Pin{prev, static_cast<uint16_t>(terminal::page_node_rows(*prev) - 1), 0};
  }
  return std::nullopt;
}

std::optional<Pin> row_below(Pin pin) {
  if (pin.y + 1 < terminal::page_node_rows(*pin.node))
    return Pin{pin.node, static_cast<uint16_t>(pin.y + 1), 0};
  for (terminal::PageNode* next = pin.node->next; next != nullptr; next = next->next) {
    if (terminal::page_node_rows(*next) > 0) return Pin{next, 0, 0};
  }
  return std::nullopt;
}

uint16_t last_column(Pin pin) { return static_cast<uint16_t>(terminal::page_node_cols(*pin.node) - 1); }

// Input cells from the one left of the cursor back to the target, or to
// the start of the target's row.
uint32_t count_left(Pin cursor, Pin target) {
  // The cursor's own cell is not counted. With the cursor at column 6 and the target at column 3,
  // all input, cells 5, 4 and 3 give 3 presses.
  uint32_t count = 0;
  Pin cell = cursor;
  for (;;) {
    if (cell.x > 0) {
      cell.x--;
    } else {
      // Ends the walk when the target is not an input cell and so is never matched below. With
      // input from column 2, the cursor at 5 and a click at 0, cells 4, 3 and 2 count, 1 and 0 do
      // not, and the 3 presses reach the first input cell. A row that does not continue a wrapped
      // one ends it as well.
      if (same_row(cell, target) || !pin_row(cell).wrap_continuation) return count;
      std::optional<Pin> above = row_above(cell);
      if (!above) return count;
      cell = Pin{above->node, above->y, last_column(*above)};
    }
    if (is_input(cell)) {
      ++count;
      if (cell == target) return count;
    }
  }
}

// Input cells from the one right of the cursor to the target; past the end
// of the input the count lands just after its last cell.
uint32_t count_right(Pin cursor, Pin target) {
  uint32_t count = 0;
  Pin cell = cursor;
  for (;;) {
    if (cell.x < last_column(cell)) {
      cell.x++;
    } else {
      // The target was not met before the end of the input's last row. The count covers the cells
      // right of the cursor, and stepping off the cursor's own input cell takes one more press.
      // With input in columns 2 to 7, the cursor at 3 and a click at 15, cells 4 to 7 give 4, plus
      // 1 lands on column 8.
      if (!pin_row(cell).wrap) return count + (is_input(cursor) ? 1 : 0);
      std::optional<Pin> below = row_below(cell);
      // A wrapped row is followed only into a row marked as a prompt continuation; otherwise the
      // count so far stands, without the extra press.
      if (!below || pin_row(*below).semantic_prompt != terminal::SemanticPrompt::prompt_continuation)
        return count;
      cell = *below;
    }
    const bool input = is_input(cell);
    if (input) ++count;
    if (input && cell == target) return count;
  }
}

bool cursor_at_prompt(const terminal::Screen& screen) {
  const terminal::ScreenCursor& cursor = screen.cursor;
  // The row pointer may be null, and then the cursor's content alone decides. Any nonzero content
  // passes here, while prompt_arrow_counts asks for kInput exactly.
  if (cursor.page_row != nullptr && cursor.page_row->semantic_prompt != terminal::SemanticPrompt::none)
    return true;
  return cursor.semantic_content != 0;
}

bool target_at_or_after(const terminal::Terminal& terminal, Pin target, Pin start) {
  return !surface_mouse_pin_before(terminal, target, start);
}

}  // namespace

PromptArrows prompt_arrow_counts(terminal::Screen& screen, Pin target) {
  const Pin cursor = *screen.cursor.page_pin;
  // Either sign is enough: a cursor just past the typed text can stand on a cell that holds no
  // input, and one moved back into the text stands on a cell that does.
  if (screen.cursor.semantic_content != kInput && !is_input(cursor)) return {};
  switch (screen.prompt_click) {
    case PromptClick::cl_line:
    case PromptClick::cl_multiple:
    case PromptClick::cl_conservative_vertical:
    case PromptClick::cl_smart_vertical:
      break;
    default:
      return {};
  }
  if (target == cursor) return {};
  // Holds for a shared row only; equal pins have already returned, so equality cannot decide here.
  bool before = target.x <= cursor.x;
  if (!same_row(target, cursor)) {
    // Rows in different nodes cannot be compared by their y, so both pins become screen points
    // first. If either has no point, the walk goes right.
    std::optional<terminal::Point> t =
        terminal::page_list_point_from_pin(screen.pages, terminal::PointTag::screen, target);
    std::optional<terminal::Point> c =
        terminal::page_list_point_from_pin(screen.pages, terminal::PointTag::screen, cursor);
    before = t && c && t->y < c->y;
  }
  if (before) return {.left = count_left(cursor, target)};
  return {.right = count_right(cursor, target)};
}

Result<std::span<const uint8_t>> prompt_click_report(std::span<uint8_t> buffer, uint32_t x, uint32_t y) {
  // The longest report takes 27 bytes: 5 for the prefix, 10 digits for each coordinate, the
  // semicolon and the M.
  ByteWriter writer = byte_writer_fixed(buffer);
  if (!byte_writer_write_text(writer, "\x1b[<0;") || !byte_writer_write_decimal(writer, x) ||
      !byte_writer_write_text(writer, ";") || !byte_writer_write_decimal(writer, y) ||
      !byte_writer_write_text(writer, "M")) {
    return fail(Error::NoSpaceLeft);
  }
  // This is a view into the caller's buffer, which must outlive its use.
  return std::span<const uint8_t>(buffer.data(), writer.end);
}

uint64_t rows_between_pins(const terminal::PageNode* first, Pin a, Pin b) {
  // Adds up the rows of the nodes before the pin's own; a node not reachable from `first` gives no
  // value. With two nodes of 30 rows, a at y 28 of the first and b at y 1 of the second are rows
  // 28 and 31, so the result is 4.
  auto absolute = [first](Pin pin) -> std::optional<uint64_t> {
    uint64_t rows = 0;
    for (const terminal::PageNode* node = first; node != nullptr; node = node->next) {
      if (node == pin.node) return rows + pin.y;
      rows += terminal::page_node_rows(*node);
    }
    return std::nullopt;
  };
  std::optional<uint64_t> ra = absolute(a);
  std::optional<uint64_t> rb = absolute(b);
  // Zero also stands for a pin that was not found and for b lying above a; the check keeps the
  // unsigned subtraction from wrapping.
  if (!ra || !rb || *rb < *ra) return 0;
  return *rb - *ra + 1;
}

bool surface_mouse_prompt_click(Surface& surface) {
  terminal::Terminal& terminal = *surface.terminal;
  terminal::Screen& screen = *terminal.active;
  const SurfaceMouse& mouse = surface.mouse;
  if (screen.prompt_click == PromptClick::none || !surface.config->cursor_click_to_move) return false;
  if (terminal.active_key != terminal::ScreenKey::primary || !cursor_at_prompt(screen)) return false;
  if (mouse.left_click_count == 0 || mouse.moved || screen.selection) return false;
  const ViewportCell cell = surface_mouse_cell(surface.size, mouse.pointer_x, mouse.pointer_y);
  std::optional<Pin> target = surface_mouse_pin(terminal, cell);
  if (!target) return false;
  terminal::PromptIterator prompts{.current = *screen.cursor.page_pin, .direction = terminal::Direction::up};
  std::optional<Pin> start = terminal::screen_prompt_iterator_next(prompts);
  if (!start) {
    log_warn("surface", "cursor is at prompt but no prompt found");
    return false;
  }
  if (!target_at_or_after(terminal, *target, *start)) return false;
  if (screen.prompt_click == PromptClick::click_events_absolute ||
      screen.prompt_click == PromptClick::click_events_relative) {
    // Both forms count from 1. A click two rows below the prompt's first row is 3 in the relative
    // form, wherever the prompt is in the viewport.
    const uint64_t y = screen.prompt_click == PromptClick::click_events_relative
                           ? rows_between_pins(screen.pages.first, *start, *target)
                           : uint64_t{cell.y} + 1;
    std::array<uint8_t, 38> buffer{};
    Result<std::span<const uint8_t>> report =
        prompt_click_report(buffer, uint32_t{target->x} + 1, static_cast<uint32_t>(y));
    if (!report) {
      log_warn("surface", "error processing prompt click err={}", report.error());
    } else {
      surface_queue_io(surface, termio::termio_message_write_inline(*report), SurfaceLock::locked);
    }
    // The click counts as taken even if its report could not be written, so no arrow keys follow
    // in its place.
    return true;
  }
  // At most one of the two counts is nonzero, so the order of the calls does not matter. A click
  // on the cursor's own cell gives two zeros and is still taken.
  const PromptArrows arrows = prompt_arrow_counts(screen, *target);
  surface_mouse_queue_arrows(surface, arrows.left, 'D');
  surface_mouse_queue_arrows(surface, arrows.right, 'C');
  return true;
}

}  // namespace plinket::runtime
