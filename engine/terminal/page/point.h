// A place in a screen named by coordinates: a column and a row counted from
// the top of one of four areas of the page list. Conversions between points
// and pins, and the corners of each area, read the list and change nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct PageList;

// active: the last `rows` rows; viewport: `rows` rows from the viewport's
// first row; screen: every row; history: the rows above the active area
// (converted like screen points, only its bottom-right differs).
enum class PointTag : uint8_t { active = 0, viewport = 1, screen = 2, history = 3 };

struct Point {
  uint16_t x = 0;
  uint32_t y = 0;
  PointTag tag = PointTag::active;

  friend bool operator==(const Point&, const Point&) = default;
};

// None for a column outside the list or its page, or a row past the end.
std::optional<Pin> page_list_pin(const PageList& list, Point point);

// None when the pin lies above the area's top or the row count overflows.
std::optional<Point> page_list_point_from_pin(const PageList& list, PointTag tag, Pin pin);

Pin page_list_get_top_left(const PageList& list, PointTag tag);

// None for a history with no rows.
std::optional<Pin> page_list_get_bottom_right(const PageList& list, PointTag tag);

// At or below the active area's top row.
bool page_list_pin_in_active(const PageList& list, Pin pin);

}  // namespace plinket::terminal
