/*
 * Steps pins through the page list and tests their order, using only row and column counts from
 * the page descriptors, so compressed pages stay compressed. Pages without rows are passed over.
 * Moves build new pins, so a garbage mark on the input is not carried along.
 */
#include "engine/terminal/page/pin.h"

#include <algorithm>

#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {

namespace {

// A page without columns gives column 0, since cols - 1 would otherwise wrap to 65535.
uint16_t clamp_column(const PageNode& node, uint16_t x) {
  uint16_t cols = page_node_cols(node);
  return cols == 0 ? 0 : std::min<uint16_t>(x, cols - 1);
}

}  // namespace

PinMove pin_down_overflow(Pin pin, uint64_t n) {
  PageNode* node = pin.node;
  uint64_t rows = page_node_rows(*node);
  // A pin past the last row counts as having no rows below it, which keeps the unsigned
  // subtraction from wrapping.
  uint64_t below = rows > pin.y ? rows - 1 - pin.y : 0;
  if (n <= below) return PinMove{Pin{node, static_cast<uint16_t>(pin.y + n), pin.x}};

  // Rows still to go once the last row of the current page is reached.
  uint64_t remaining = n - below;
  Pin last_row{node, static_cast<uint16_t>(rows > 0 ? rows - 1 : 0), pin.x};
  for (PageNode* next = node->next; next != nullptr; next = next->next) {
    uint64_t next_rows = page_node_rows(*next);
    if (next_rows == 0) continue;
    // From row 1 of a 3-row page, moving 4 down leaves remaining at 3, which lands on row 2 of the
    // next page if it has that many rows.
    if (remaining <= next_rows) {
      return PinMove{Pin{next, static_cast<uint16_t>(remaining - 1), clamp_column(*next, pin.x)}};
    }
    remaining -= next_rows;
    last_row = Pin{next, static_cast<uint16_t>(next_rows - 1), clamp_column(*next, pin.x)};
  }
  return PinMove{last_row, PinMoveKind::overflow, remaining};
}

PinMove pin_up_overflow(Pin pin, uint64_t n) {
  if (n <= pin.y) return PinMove{Pin{pin.node, static_cast<uint16_t>(pin.y - n), pin.x}};

  uint64_t remaining = n - pin.y;
  Pin first_row{pin.node, 0, pin.x};
  for (PageNode* prev = pin.node->prev; prev != nullptr; prev = prev->prev) {
    uint64_t prev_rows = page_node_rows(*prev);
    if (prev_rows == 0) continue;
    if (remaining <= prev_rows) {
      // Counted from the page's bottom: with 2 rows remaining and 5 in the page, the pin lands on
      // row 3.
      return PinMove{Pin{prev, static_cast<uint16_t>(prev_rows - remaining), clamp_column(*prev, pin.x)}};
    }
    remaining -= prev_rows;
    first_row = Pin{prev, 0, clamp_column(*prev, pin.x)};
  }
  return PinMove{first_row, PinMoveKind::overflow, remaining};
}

std::optional<Pin> pin_right_wrap(Pin pin) {
  const PageNode* node = pin.node;
  if (uint32_t{pin.x} + 1 < page_node_cols(*node)) return Pin{pin.node, pin.y, static_cast<uint16_t>(pin.x + 1)};
  if (uint32_t{pin.y} + 1 < page_node_rows(*node)) return Pin{pin.node, static_cast<uint16_t>(pin.y + 1), 0};
  for (PageNode* next = node->next; next != nullptr; next = next->next) {
    if (page_node_rows(*next) > 0) return Pin{next, 0, 0};
  }
  return std::nullopt;
}

// Expects top not to come after bottom. Within a page rows and columns decide; across pages the
// links are walked, so the cost grows with the distance between the ends.
bool pin_is_between(Pin pin, Pin top, Pin bottom) {
  auto after_bottom = [&] { return pin.y > bottom.y || (pin.y == bottom.y && pin.x > bottom.x); };
  if (pin.node == top.node) {
    if (pin.y < top.y || (pin.y == top.y && pin.x < top.x)) return false;
    return pin.node != bottom.node || !after_bottom();
  }
  if (pin.node == bottom.node) return !after_bottom();
  // Without this the walk below would start past bottom's page, never meet it and accept any later
  // page.
  if (top.node == bottom.node) return false;
  for (PageNode* node = top.node->next; node != nullptr && node != bottom.node; node = node->next) {
    if (node == pin.node) return true;
  }
  return false;
}

}  // namespace plinket::terminal
