// The row and cell a pin names, and the cell before a pin in reading order,
// for the selection units and the line selection. Pages are read through
// page_node_page (a compressed page is restored first), so callers hold the
// terminal mutex.
#pragma once

#include <optional>

#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_list_resize.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"

namespace plinket::runtime {

inline const terminal::Row& pin_row(terminal::Pin pin) {
  return terminal::page_row(terminal::page_node_page(*pin.node), pin.y);
}

inline const terminal::Cell& pin_cell(terminal::Pin pin) {
  return terminal::page_cell(terminal::page_node_page(*pin.node), pin.y, pin.x);
}

// A code point other than 0; background-only cells hold none.
inline bool pin_cell_has_text(terminal::Pin pin) { return terminal::cells_have_text(&pin_cell(pin), 1); }

// Text that ends a region read: blanks, tabs and background-only cells
// are not.
inline bool pin_cell_has_visible_text(terminal::Pin pin) {
  const terminal::Cell& cell = pin_cell(pin);
  uint32_t cp = cell.codepoint();
  return cell.has_codepoint() && cp != 0 && cp != '\t' && cp != ' ';
}

inline bool pin_same_row(terminal::Pin a, terminal::Pin b) { return a.node == b.node && a.y == b.y; }

// A cell's semantic content as shell integration marks it.
enum class SemanticContent : uint8_t { output = 0, input = 1, prompt = 2 };

inline SemanticContent pin_cell_semantic(terminal::Pin pin) {
  return static_cast<SemanticContent>(pin_cell(pin).semantic_content);
}

inline uint16_t pin_last_column(terminal::Pin pin) {
  uint16_t cols = terminal::page_node_cols(*pin.node);
  return cols == 0 ? 0 : cols - 1;
}

// The row above, column 0; none at the top of the list.
inline std::optional<terminal::Pin> pin_row_above(terminal::Pin pin) {
  terminal::PinMove move = terminal::pin_up_overflow(terminal::Pin{pin.node, pin.y, 0}, 1);
  if (move.kind == terminal::PinMoveKind::overflow) return std::nullopt;
  return terminal::Pin{move.pin.node, move.pin.y, 0};
}

// The row below, column 0; none at the bottom of the list.
inline std::optional<terminal::Pin> pin_row_below(terminal::Pin pin) {
  terminal::PinMove move = terminal::pin_down_overflow(terminal::Pin{pin.node, pin.y, 0}, 1);
  if (move.kind == terminal::PinMoveKind::overflow) return std::nullopt;
  return terminal::Pin{move.pin.node, move.pin.y, 0};
}

// The previous cell in reading order, across rows and pages; none before
// the first cell of the list.
inline std::optional<terminal::Pin> pin_left_wrap(terminal::Pin pin) {
  if (pin.x > 0) return terminal::Pin{pin.node, pin.y, static_cast<uint16_t>(pin.x - 1)};
  std::optional<terminal::Pin> above = pin_row_above(pin);
  if (above) above->x = pin_last_column(*above);
  return above;
}

}  // namespace plinket::runtime
