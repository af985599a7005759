/*
 * Converts between pins, which name a page, a row in it and a column, and points, which count rows
 * from the top of a tagged area. Both directions start at the area's top left pin and walk the
 * pages forwards by their row counts. The top of the active area is not stored: it is found on
 * each call by walking back from the end of the list, so it follows the list as rows are added or
 * dropped.
 */
#include "engine/terminal/page/page_list.h"

namespace plinket::terminal {

namespace {

// The first row of the active area: `rows` rows back from the end. A list
// shorter than that (only while an operation is under way) starts at the top.
Pin active_top(const PageList& list) {
  // With 24 rows and 10 of them in the last page, 14 remain; if the page before has 592 rows, the
  // area starts at its row 578.
  uint64_t remaining = list.rows;
  for (PageNode* node = list.last; node != nullptr; node = node->prev) {
    uint64_t rows = page_node_rows(*node);
    if (remaining <= rows) return Pin{node, static_cast<uint16_t>(rows - remaining), 0};
    remaining -= rows;
  }
  return Pin{list.first, 0, 0};
}

uint16_t last_column(const PageNode& node) {
  uint16_t cols = page_node_cols(node);
  return cols == 0 ? 0 : cols - 1;
}

}  // namespace

Pin page_list_get_top_left(const PageList& list, PointTag tag) {
  switch (tag) {
    case PointTag::screen:
    case PointTag::history: return Pin{list.first, 0, 0};
    case PointTag::active: return active_top(list);
    case PointTag::viewport:
      switch (list.viewport_kind) {
        case ViewportKind::active: return active_top(list);
        case ViewportKind::top: return Pin{list.first, 0, 0};
        case ViewportKind::pin: return *list.viewport_pin;
      }
  }
  return Pin{list.first, 0, 0};
}

std::optional<Pin> page_list_get_bottom_right(const PageList& list, PointTag tag) {
  switch (tag) {
    case PointTag::screen:
    case PointTag::active: {
      uint16_t rows = page_node_rows(*list.last);
      return Pin{list.last, static_cast<uint16_t>(rows == 0 ? 0 : rows - 1), last_column(*list.last)};
    }
    // The history ends in the row above the active area. If that area starts at row 0, the row is
    // the last of the nearest earlier page that has rows; without one there is no history.
    case PointTag::history: {
      Pin top = active_top(list);
      if (top.y > 0) return Pin{top.node, static_cast<uint16_t>(top.y - 1), last_column(*top.node)};
      for (PageNode* node = top.node->prev; node != nullptr; node = node->prev) {
        uint16_t rows = page_node_rows(*node);
        if (rows > 0) return Pin{node, static_cast<uint16_t>(rows - 1), last_column(*node)};
      }
      return std::nullopt;
    }
    case PointTag::viewport: {
      Pin top = page_list_get_top_left(list, PointTag::viewport);
      // On a list with too few rows below the top, the move stops at the last row, which then
      // serves as the bottom.
      Pin bottom = pin_down_overflow(top, list.rows > 0 ? list.rows - 1u : 0u).pin;
      bottom.x = last_column(*bottom.node);
      bottom.garbage = false;
      return bottom;
    }
  }
  return std::nullopt;
}

// The row is not held to its area: a point below the viewport still resolves while the list has
// rows there.
std::optional<Pin> page_list_pin(const PageList& list, Point point) {
  if (point.x >= list.cols) return std::nullopt;
  Pin top = page_list_get_top_left(list, point.tag);
  PageNode* node = top.node;
  uint64_t row = top.y;
  uint64_t remaining = point.y;
  while (true) {
    uint64_t rows = page_node_rows(*node);
    // Comparing row with rows first keeps the unsigned rows - row from wrapping.
    if (row < rows && remaining < rows - row) break;
    remaining -= rows > row ? rows - row : 0;
    node = node->next;
    row = 0;
    if (node == nullptr) return std::nullopt;
  }
  // A page can be narrower than the list.
  if (point.x >= page_node_cols(*node)) return std::nullopt;
  uint64_t y = row + remaining;
  return Pin{node, static_cast<uint16_t>(y > 0xFFFF ? 0xFFFF : y), point.x};
}

// None for a pin above the area: an earlier page is not met by the forward walk, which then runs
// off the end.
std::optional<Point> page_list_point_from_pin(const PageList& list, PointTag tag, Pin pin) {
  Pin top = page_list_get_top_left(list, tag);
  uint64_t count = 0;
  if (pin.node == top.node) {
    if (pin.y < top.y) return std::nullopt;
    count = pin.y - top.y;
  } else {
    // With the top at row 578 of 592, row 3 of the next page counts as 14 + 3 = 17.
    count = page_node_rows(*top.node) - top.y;
    PageNode* node = top.node->next;
    for (; node != nullptr && node != pin.node; node = node->next) count += page_node_rows(*node);
    if (node == nullptr) return std::nullopt;
    count += pin.y;
  }
  if (count > UINT32_MAX) return std::nullopt;
  return Point{pin.x, static_cast<uint32_t>(count), tag};
}

bool page_list_pin_in_active(const PageList& list, Pin pin) {
  Pin top = active_top(list);
  if (pin.node == top.node) return pin.y >= top.y;
  for (PageNode* node = top.node->next; node != nullptr; node = node->next) {
    if (node == pin.node) return true;
  }
  return false;
}

}  // namespace plinket::terminal
