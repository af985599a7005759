/*
 * Checks the name lookup in both directions, along with the names and lengths it must refuse.
 */
#include "engine/terminal/osc/mouse_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::terminal {
namespace mouse_shape_test {

// Relies on the enumerators running from 0 without gaps, so that each index casts to a shape.
TEST(MouseShape, EveryShapeIsFoundByItsOwnName) {
  for (size_t i = 0; i < kMouseShapeCount; ++i) {
    auto shape = static_cast<MouseShape>(i);
    EXPECT_EQ(mouse_shape_from_name(mouse_shape_name(shape)), shape) << mouse_shape_name(shape);
  }
}

TEST(MouseShape, AliasesAndUnknownNames) {
  struct Case {
    std::string_view name;
    std::optional<MouseShape> shape;
  };
  // "abc", the empty name and the 20-character "bottom_right_corners" fail the length check.
  // "Pointer" and "hand2" pass it and fail the comparison.
  const Case cases[] = {
      {"left_ptr", MouseShape::default_},
      {"hand", MouseShape::pointer},
      {"hand1", MouseShape::grab},
      {"xterm", MouseShape::text},
      {"fleur", MouseShape::all_scroll},
      {"bottom_right_corner", MouseShape::se_resize},
      {"bottom_left_corner", MouseShape::sw_resize},
      {"crossed_circle", MouseShape::not_allowed},
      {"Pointer", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"bottom_right_corners", std::nullopt},
      {"hand2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(mouse_shape_from_name(c.name), c.shape) << c.name;
  EXPECT_EQ(mouse_shape_name(MouseShape::default_), "default");
  EXPECT_EQ(mouse_shape_name(MouseShape::zoom_out), "zoom-out");
  // Pins a numeric value: a row inserted before `text` would shift it.
  EXPECT_EQ(static_cast<int>(MouseShape::text), 8);
}

}  // namespace mouse_shape_test
}  // namespace plinket::terminal
