// A place in a screen named by coordinates: a column and a row counted from
// the top of one of four areas of the page list. The page list converts
// points to pins and back and gives each area's corners (page_list.h).
#pragma once

#include <cstdint>

namespace plinket::terminal {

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

}  // namespace plinket::terminal
