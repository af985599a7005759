#include "engine/runtime/surface_point.h"

#include <algorithm>
#include <cstring>

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::runtime {

namespace {

// A host may store any 32-bit value in an enumeration field, beyond what
// the C++ type can hold: the field is read as its bytes.
template <typename E>
uint32_t c_enum_value(const E& field) {
  static_assert(sizeof(E) == sizeof(uint32_t));
  uint32_t value = 0;
  std::memcpy(&value, &field, sizeof value);
  return value;
}

}  // namespace

std::optional<terminal::Pin> surface_point_to_pin(const plinket_point_s& point,
                                                  const terminal::Screen& screen) {
  const terminal::PageList& list = screen.pages;
  auto tag = static_cast<terminal::PointTag>(c_enum_value(point.tag) & 3);
  switch (c_enum_value(point.coord)) {
    case PLINKET_POINT_COORD_EXACT: {
      uint32_t max_x = list.cols == 0 ? 0 : list.cols - 1u;
      uint32_t max_y = list.rows == 0 ? 0 : list.rows - 1u;
      terminal::Point cell{
          .x = static_cast<uint16_t>(std::min(point.x, max_x)), .y = std::min(point.y, max_y), .tag = tag};
      return terminal::page_list_pin(list, cell);
    }
    case PLINKET_POINT_COORD_TOP_LEFT:
      return terminal::page_list_get_top_left(list, tag);
    default:
      return terminal::page_list_get_bottom_right(list, tag);
  }
}

}  // namespace plinket::runtime
